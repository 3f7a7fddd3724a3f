#pragma once

#include <filesystem>
#include <thread>

namespace Project {

// A folder emptied at once: what it held is moved aside (renamed beside it) and deleted on a
// thread of its own while the caller goes on, since deleting many files that were written to
// disk takes tens of milliseconds. Folders an earlier sweep left behind (a run killed before
// its sweep ended) are deleted with it. The destructor waits until the sweep is done.
class FreshFolder {
public:
    // Empties `folder` and makes it (with its parents) when it is missing.
    explicit FreshFolder(std::filesystem::path folder);
    ~FreshFolder();
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    // Whether `candidate` is a folder a sweep of `folder` moved aside.
    [[nodiscard]] static bool IsSweptAside(const std::filesystem::path& candidate, const std::filesystem::path& folder);

private:
    std::thread sweep_;
};

}  // namespace Project
