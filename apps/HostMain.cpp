#include <cstdio>
#include <iostream>

#include "apps/SheetReport.h"

// Headless host: loads the sample content's sheets and reports them.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: host CONTENT_FOLDER\n");
        return 2;
    }
    return Project::ReportSheets(argv[1], std::cout, std::cerr);
}
