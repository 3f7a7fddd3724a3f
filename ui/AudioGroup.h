#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"

namespace Project {

// One folder of sound files and the files in it.
struct AudioGroupList {
    std::string folder;
    std::vector<std::string> files;

    static void Reflect(engine::TypeBuilder<AudioGroupList>& b) {
        b.Name("Project.AudioGroupList");
        b.Field("folder", &AudioGroupList::folder);
        b.Field("files", &AudioGroupList::files);
    }
};

// The sound files of the scene grouped by folder: scene data for a hot-update audio back end;
// the built-in code only loads it.
class AudioGroup : public engine::Behaviour {
public:
    std::vector<AudioGroupList> groups;

    static void Reflect(engine::TypeBuilder<AudioGroup>& b) {
        b.Name("Project.AudioGroup");
        b.Field("groups", &AudioGroup::groups);
    }
};

}  // namespace Project
