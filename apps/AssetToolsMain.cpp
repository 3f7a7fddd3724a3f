// asset-tools: the asset-maintenance tools on a project folder from the command line.
//   asset-tools find <project> <folder> <guid>          files below <folder> that refer to <guid>
//   asset-tools replace <project> <folder> <old> <new>  rewrites those references to <new>
//   asset-tools list <project>                          YAML files of <project>/Assets
//   asset-tools ui-paths <project> <text file>          rewritten UI paths into Assets/output.txt
// Folder and file arguments are relative to <project> and may not leave it.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "tools/AssetIdRenameHelper.h"
#include "tools/ContainedPath.h"
#include "tools/GuidMapper.h"
#include "tools/TextFiles.h"
#include "tools/ToolTypes.h"
#include "tools/YamlCacheList.h"

namespace {

int Usage() {
    std::cerr << "usage: asset-tools find <project> <folder> <guid>\n"
                 "       asset-tools replace <project> <folder> <old guid> <new guid>\n"
                 "       asset-tools list <project>\n"
                 "       asset-tools ui-paths <project> <text file>\n";
    return 2;
}

std::filesystem::path Inside(const std::filesystem::path& project, const std::string& relative) {
    if (relative == ".") return project;
    const auto path = Tools::ContainedPath::Resolve(project, relative);
    if (!path) throw std::invalid_argument("path leaves the project folder: " + relative);
    return *path;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    const std::string& command = args[0];
    const std::filesystem::path project = std::filesystem::absolute(args[1]);
    if (!std::filesystem::is_directory(project)) throw std::invalid_argument("no such project folder: " + args[1]);
    engine::Application::SetDataPath((project / "Assets").string());

    if ((command == "find" && args.size() == 4) || (command == "replace" && args.size() == 5)) {
        EngineGuidMapper::GuidMapper mapper(Inside(project, args[2]).string());
        mapper.FilterBy(args[3]);
        if (command == "replace") {
            if (args[4].empty()) throw std::invalid_argument("the new id is empty");
            mapper.ReplaceWith(args[4]);
        }
        mapper.Print();
        return 0;
    }
    if (command == "list" && args.size() == 2) {
        YamlCacheList list;
        list.CollectFromReadFile();
        for (const std::string& path : *list.filePaths) std::cout << path << '\n';
        return 0;
    }
    if (command == "ui-paths" && args.size() == 3) {
        AssetIdRenameHelper helper;
        helper.projectFolder = project.string();
        helper.source = Tools::ReadAllText(Inside(project, args[2]));
        helper.Process();
        std::cout << "written " << (project / "Assets" / "output.txt").string() << '\n';
        return 0;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    Tools::RegisterToolTypes();  // this program's types, once, at its start
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "asset-tools: " << error.what() << '\n';
        return 1;
    }
}
