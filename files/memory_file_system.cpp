// A file system held in memory, for fuzz targets and tests that must not
// touch the disk. It behaves as Linux does for a user who is not root: a file
// or folder without the owner's write bit refuses writing.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "files/file_system.h"

namespace tovik {

namespace {

constexpr uint32_t kOwnerWrite = 0200;
// Taken away from the mode asked for whenever a file or folder is made, so 0666 becomes 0644 and
// 0777 becomes 0755. SetMode does not apply it.
constexpr uint32_t kUmask = 022;
// The limit is for one part of a path, in bytes; the whole path has none.
constexpr size_t kNameMax = 255;

// A node is shared by the names that lead to it and the handles open on it. It lives until the
// last of them is gone, so a removed file can still be read and written through a handle.
struct Node {
  EntryType type = EntryType::Regular;
  std::string data;
  uint32_t mode = 0644;
  int64_t mtime = 0;
  int locked_by = -1;  // the handle that holds the lock
};

// A folder keeps no list of its entries: what lies in it is found from the keys of `nodes_` that
// begin with its own key and a slash. Names lead to nodes through `nodes_`, handles through
// `open_`.
class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem() {
    // The root has to be there from the start: CheckParent takes it for granted, and
    // FolderWritable uses its node without a test. Remove, RemoveDir and Rename all refuse it.
    auto root = std::make_shared<Node>();
    root->type = EntryType::Directory;
    root->mode = 0755;
    nodes_["/"] = root;
  }

  int Open(const std::string& path, OpenMode mode, int* handle, uint32_t create_mode) override {
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    auto it = nodes_.find(key);
    std::shared_ptr<Node> node;
    if (mode == OpenMode::CreateNew) {
      if (it != nodes_.end()) return EEXIST;
      // A name that ends in a separator names a folder, as on Linux.
      if (path.back() == '/') return EISDIR;
      if (!FolderWritable(key)) return EACCES;
      node = std::make_shared<Node>();
      node->mode = create_mode & ~kUmask & 07777;
      node->mtime = Now();
      nodes_[key] = node;
    } else {
      if (it == nodes_.end()) return ENOENT;
      node = it->second;
      if (node->type == EntryType::Directory) return EISDIR;
      const bool writing = mode != OpenMode::Read;
      // The bit is tested only here. A handle that is already open goes on writing after SetMode
      // clears the bit, and a file created with mode 0400 can still be filled through the handle
      // that created it.
      if (writing && !(node->mode & kOwnerWrite)) return EACCES;
    }
    *handle = Track(node, mode != OpenMode::Write, mode != OpenMode::Read);
    return 0;
  }

  int OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) override {
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    if (key == "/") return EISDIR;
    if (!FolderWritable(key)) return EACCES;
    // The node goes into `open_` but not into `nodes_`, so no path finds it until Link names it.
    // Closed before that, it vanishes with its data.
    auto node = std::make_shared<Node>();
    node->mode = create_mode & ~kUmask & 07777;
    node->mtime = Now();
    *handle = Track(node, true, true);
    return 0;
  }

  int Link(int handle, const std::string& path) override {
    auto it = open_.find(handle);
    if (it == open_.end()) return EBADF;
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    if (nodes_.count(key)) return EEXIST;
    if (!FolderWritable(key)) return EACCES;
    // The name gets the same node, not a copy: what the handle writes later shows under the name
    // too.
    nodes_[key] = it->second.node;
    return 0;
  }

  int TryLock(int handle) override {
    auto it = open_.find(handle);
    if (it == open_.end()) return EBADF;
    Node& node = *it->second.node;
    // The holder may lock again. Any other handle is refused at once, without waiting, even one on
    // the same file: if 3 holds the lock, 4 gets EWOULDBLOCK until 3 is closed.
    if (node.locked_by >= 0 && node.locked_by != handle && open_.count(node.locked_by)) {
      return EWOULDBLOCK;
    }
    node.locked_by = handle;
    return 0;
  }

  int Read(int handle, char* buffer, size_t size, size_t* got) override {
    auto it = open_.find(handle);
    if (it == open_.end() || !it->second.readable) return EBADF;
    OpenFile& f = it->second;
    if (f.node->type == EntryType::Directory) return EISDIR;
    const std::string& data = f.node->data;
    // At the end of the data this gives 0 bytes and no error. With 10 bytes, position 8 and size
    // 5, it gives 2, then 0. The first test also keeps the unsigned subtraction from wrapping.
    const size_t n = f.position >= data.size() ? 0 : std::min(size, data.size() - f.position);
    data.copy(buffer, n, f.position);
    f.position += n;
    *got = n;
    return 0;
  }

  int Write(int handle, const char* data, size_t size) override {
    auto it = open_.find(handle);
    if (it == open_.end() || !it->second.writable) return EBADF;
    OpenFile& f = it->second;
    std::string& content = f.node->data;
    // Opening for writing does not empty a file, so a write goes over the old bytes and the rest
    // stays. Four bytes at position 8 of a 10-byte file make it 12 long.
    if (content.size() < f.position + size) content.resize(f.position + size, '\0');
    content.replace(f.position, size, data, size);
    f.position += size;
    f.node->mtime = Now();
    return 0;
  }

  int Flush(int handle) override { return open_.count(handle) ? 0 : EBADF; }

  int Close(int handle) override {
    auto it = open_.find(handle);
    if (it == open_.end()) return EBADF;
    // Only the handle that holds the lock frees it. This comes before the erase, which ends the
    // use of `it` and may free the node.
    if (it->second.node->locked_by == handle) it->second.node->locked_by = -1;
    open_.erase(it);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    std::string a, b;
    if (const int e = Locate(from, &a)) return e;
    if (const int e = Locate(to, &b)) return e;
    auto source = nodes_.find(a);
    if (source == nodes_.end()) return ENOENT;
    if (a == "/" || b == "/") return EBUSY;
    // This comes before the test for equal names, so even a rename of an entry to itself fails in
    // a folder that refuses writing.
    if (!FolderWritable(a) || !FolderWritable(b)) return EACCES;
    if (a == b) return 0;
    const bool is_dir = source->second->type == EntryType::Directory;
    // A folder cannot move below itself. The slash matters: /x may not become /x/y, but it may
    // become /xy.
    if (is_dir && b.compare(0, a.size() + 1, a + "/") == 0) return EINVAL;
    auto target = nodes_.find(b);
    if (target != nodes_.end()) {
      const bool target_dir = target->second->type == EntryType::Directory;
      if (target_dir && !is_dir) return EISDIR;
      if (!target_dir && is_dir) return ENOTDIR;
      if (target_dir && HasChildren(b)) return ENOTEMPTY;
    }
    // A folder moves with everything below it.
    std::map<std::string, std::shared_ptr<Node>> moved;
    for (auto it = nodes_.begin(); it != nodes_.end();) {
      if (it->first == a || it->first.compare(0, a.size() + 1, a + "/") == 0) {
        // The part after the old name is kept: when /a becomes /c, /a/x becomes /c/x. The nodes
        // stay the same, so open handles follow the move.
        moved[b + it->first.substr(a.size())] = it->second;
        it = nodes_.erase(it);
      } else {
        ++it;
      }
    }
    // A file or empty folder that had the new name loses it here. Handles open on the old file
    // keep its node and its data.
    for (auto& [key, node] : moved) nodes_[key] = node;
    return 0;
  }

  int Remove(const std::string& path) override {
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    const Node* node = Existing(key);
    if (!node) return ENOENT;
    if (node->type == EntryType::Directory) return EISDIR;
    if (!FolderWritable(key)) return EACCES;
    nodes_.erase(key);
    return 0;
  }

  int Stat(const std::string& path, bool, FileInfo* info) override {
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    const Node* node = Existing(key);
    if (!node) return ENOENT;
    info->type = node->type;
    info->mode = node->mode;
    info->size = node->data.size();
    info->mtime = node->mtime;
    return 0;
  }

  int ReadLink(const std::string& path, std::string*) override {
    // This file system has no symbolic links.
    FileInfo info;
    // A path that does not exist gives its own error; one that does gives EINVAL, as readlink does
    // for what is not a link.
    if (const int e = Stat(path, false, &info)) return e;
    return EINVAL;
  }

  int SetMode(const std::string& path, uint32_t mode) override {
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    Node* node = Existing(key);
    if (!node) return ENOENT;
    node->mode = mode & 07777;
    return 0;
  }

  int ListDir(const std::string& path, std::vector<std::string>* names) override {
    std::string key;
    if (const int e = Locate(path.empty() ? "." : path, &key)) return e;
    const Node* node = Existing(key);
    if (!node) return ENOENT;
    if (node->type != EntryType::Directory) return ENOTDIR;
    names->clear();
    // The root's key already ends in a slash; a second one would match no key.
    const std::string prefix = key == "/" ? "/" : key + "/";
    for (auto child = nodes_.lower_bound(prefix);
         child != nodes_.end() && child->first.compare(0, prefix.size(), prefix) == 0; ++child) {
      const std::string rest = child->first.substr(prefix.size());
      // Only direct entries count: for /a, the key /a/b/c leaves "b/c" and is passed over. An
      // empty rest is the root meeting its own key.
      if (!rest.empty() && rest.find('/') == std::string::npos) names->push_back(rest);
    }
    return 0;
  }

  int MakeDir(const std::string& path, uint32_t mode) override {
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    if (nodes_.count(key)) return EEXIST;
    if (!FolderWritable(key)) return EACCES;
    auto node = std::make_shared<Node>();
    node->type = EntryType::Directory;
    node->mode = mode & ~kUmask & 07777;
    node->mtime = Now();
    nodes_[key] = node;
    return 0;
  }

  int RemoveDir(const std::string& path) override {
    std::string key;
    if (const int e = Locate(path, &key)) return e;
    const Node* node = Existing(key);
    if (!node) return ENOENT;
    if (node->type != EntryType::Directory) return ENOTDIR;
    // The root must be refused before HasChildren is asked: that would look for keys starting with
    // "//", find none and call the root empty.
    if (key == "/") return EBUSY;
    if (HasChildren(key)) return ENOTEMPTY;
    if (!FolderWritable(key)) return EACCES;
    nodes_.erase(key);
    return 0;
  }

 private:
  struct OpenFile {
    std::shared_ptr<Node> node;
    // Each open has its own position, so two handles on one file do not move each other.
    size_t position = 0;
    bool readable = false;
    bool writable = false;
  };

  static int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

  int Track(std::shared_ptr<Node> node, bool readable, bool writable) {
    const int h = next_handle_++;
    open_[h] = OpenFile{std::move(node), 0, readable, writable};
    return h;
  }

  // "/" followed by the parts of the path, "." and ".." taken away; relative
  // paths start at the root.
  static int Normalise(const std::string& path, std::string* key) {
    if (path.empty()) return ENOENT;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      if (part.size() > kNameMax) return ENAMETOOLONG;
      // This works on the text alone: /a/../b/./c/ becomes /b/c whether or not /a exists, and ".."
      // at the root stays there.
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
    std::string k;
    for (const std::string& part : parts) k += "/" + part;
    *key = k.empty() ? "/" : k;
    return 0;
  }

  // The key of a path whose folders all exist; 0 or an errno value.
  int Locate(const std::string& path, std::string* key) const {
    if (const int e = Normalise(path, key)) return e;
    return CheckParent(*key);
  }

  // The entry of a key, or nullptr when there is none.
  Node* Existing(const std::string& key) const {
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second.get();
  }

  bool FolderWritable(const std::string& key) const {
    // Locate must have succeeded for the key first, since the parent's node is used without a test
    // for nullptr.
    return Existing(Parent(key))->mode & kOwnerWrite;
  }

  static std::string Parent(const std::string& key) {
    const size_t slash = key.rfind('/');
    return slash == 0 ? "/" : key.substr(0, slash);
  }

  // Every folder above the entry must exist and be a folder.
  int CheckParent(const std::string& key) const {
    if (key == "/") return 0;
    std::string parent = Parent(key);
    std::vector<std::string> chain;
    while (parent != "/") {
      chain.push_back(parent);
      parent = Parent(parent);
    }
    // The chain was gathered from the nearest folder upwards and is checked from the top down, so
    // the first obstacle decides the error. With /f a file, /f/x/y gives ENOTDIR, not ENOENT for
    // the absent /f/x.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      auto node = nodes_.find(*it);
      if (node == nodes_.end()) return ENOENT;
      if (node->second->type != EntryType::Directory) return ENOTDIR;
    }
    return 0;
  }

  bool HasChildren(const std::string& key) const {
    const std::string prefix = key + "/";
    auto it = nodes_.lower_bound(prefix);
    return it != nodes_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }

  // The order of the keys is relied on: ListDir and HasChildren jump to a prefix with lower_bound
  // and expect its keys side by side.
  std::map<std::string, std::shared_ptr<Node>> nodes_;
  std::map<int, OpenFile> open_;
  // Handles start after the three standard streams and are not used again, so a closed one gives
  // EBADF instead of reaching another file.
  int next_handle_ = 3;
};

}  // namespace

std::unique_ptr<FileSystem> MakeMemoryFileSystem() { return std::make_unique<MemoryFileSystem>(); }

}  // namespace tovik
