// Resource search: each search path in order, then the asset root; the first existing file wins.
#include "engine/runtime/FileResolver.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/base/ProcessWide.h"

namespace eng {
namespace {

// stat follows symbolic links, so a link to a file passes, while a directory or a failed stat does
// not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    // An empty directory adds no slash, which would otherwise turn a relative name into an
    // absolute path.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

FileResolver& FileResolver::shared() {
    static ProcessWide<FileResolver> instance(ResetStage::Services, "file resolver");
    return *instance;
}

void FileResolver::setAssetRoot(std::string root) { root_ = std::move(root); }

void FileResolver::setSearchPaths(std::vector<std::string> paths) { paths_ = std::move(paths); }

std::string FileResolver::fullPathFor(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute name is checked as it stands and never falls back to the search paths.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& p : paths_) {
        // With root "res", search path "hd" and name "a.png", this tries "res/hd/a.png"; an empty
        // search path gives "res/" and so "res/a.png".
        std::string dir = !p.empty() && p.front() == '/' ? p : join(root_, p);
        std::string candidate = join(dir, name);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = join(root_, name);
    return isRegularFile(candidate) ? candidate : std::string();
}

bool FileResolver::readFile(const std::string& name, std::string& out) const {
    std::string path = fullPathFor(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file sets the fail bit on content, not on in, so it still counts as read and yields
    // an empty string. On every failure out keeps its old value.
    if (in.bad()) return false;
    out = content.str();
    return true;
}

}  // namespace eng
