// Resource search paths: a relative name is tried under each search path in order, first hit
// wins, and last under the asset root. Relative search paths are taken from the asset root;
// absolute ones (like the host's file folder) as they are.
#pragma once

#include <string>
#include <vector>

namespace eng {

class FileResolver {
public:
    static FileResolver& shared();

    void setAssetRoot(std::string root);
    const std::string& assetRoot() const { return root_; }
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return paths_; }

    // The full path of an existing file, or "" when no candidate exists.
    std::string fullPathFor(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPathFor(name).empty(); }
    // Whole file content; false when missing or unreadable.
    bool readFile(const std::string& name, std::string& out) const;

private:
    std::string root_ = ".";
    std::vector<std::string> paths_;
};

}  // namespace eng
