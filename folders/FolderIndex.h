// The archive's folders as a tree, built from the entries' names batch by batch as a scan makes
// them, in any order. Each node is a folder, recorded ("docs/") or only implied by a name below it
// ("docs/a.txt"); each entry lies in one node: a file among its folder's own files, a folder
// record as that folder's record. Only the distinct folder names are copied; files cost two
// numbers each.
//
// Names use "/" between parts. Empty parts ("a//b", a leading "/"), "." and ".." are left out,
// as extraction leaves them out, so every entry lies where its other parts put it and no relative
// name holds them. Folders differ by their exact names, letter case included, as the archive has
// them: "Docs/" and "docs/" are two folders, as 7-Zip shows them.
//
// One thread at a time: entries added on a scan's thread are asked about once handed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KAV {

// What the index takes of one entry. `index` is the caller's number for it (the entry table's),
// at least 0 and distinct for each entry; the queries answer with these numbers.
struct FolderEntry {
    int index = 0;
    std::wstring_view name;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    bool folder = false;
    std::uint16_t dosDate = 0;
    std::uint16_t dosTime = 0;
};

class FolderIndex {
public:
    static constexpr int none = -1;

    // The root node alone.
    FolderIndex();

    // Puts each entry in its folder, making the folders its name needs. An index already taken,
    // or below 0, is ignored: each entry lies in one place.
    void add(const std::vector<FolderEntry>& batch);
    void add(const FolderEntry& entry);
    // The root alone again.
    void clear();

    // The archive's root, the node of the names without a folder.
    int root() const { return 0; }
    int getNodeCount() const { return static_cast<int>(nodes.size()); }
    // The folder above, or none for the root.
    int parent(int node) const { return nodes[node].parent; }
    // Parts from the root: 0 for the root.
    int depth(int node) const { return nodes[node].depth; }
    // The folder's own name, its last part; empty for the root.
    std::wstring_view name(int node) const;
    // The parts from the root joined by "/" ("docs/sub"); empty for the root.
    std::wstring path(int node) const;
    // The node whose path is `path` (parsed as names are, so "docs//sub/" finds "docs/sub"), or
    // none.
    int find(std::wstring_view path) const;

    // The folders right below, in the order they were first met.
    std::vector<int> subfolders(int node) const;
    bool hasSubfolders(int node) const { return nodes[node].firstChild != none; }
    // The node's own files, by entry index, in the order they were added.
    std::vector<int> files(int node) const;
    // The folder's record, or none when it is only implied. Of several records, the one of the
    // lowest index, whatever order they came in.
    int folderRecord(int node) const { return nodes[node].record; }
    std::uint16_t recordDosDate(int node) const { return nodes[node].recordDate; }
    std::uint16_t recordDosTime(int node) const { return nodes[node].recordTime; }
    // The sizes of every entry below the node, files and records, at any depth.
    std::uint64_t totalSize(int node) const { return nodes[node].size; }
    std::uint64_t totalPackedSize(int node) const { return nodes[node].packedSize; }
    // Every entry below the node, its own records and files first, then each subfolder's in turn.
    std::vector<int> subtreeEntries(int node) const;

    // The node an entry lies in (for a folder record, its folder), or none for an index not
    // added.
    int nodeOf(int entry) const;
    // The entry's name below `node`: its parts after the node's path, joined by "/", with a "/"
    // after a folder record's; empty for the node's own record. For a name that does not lie
    // below the node, its whole path.
    std::wstring relativeName(std::wstring_view entryName, bool folder, int node) const;

    // The bytes the index holds.
    std::size_t memoryBytes() const;

private:
    struct Node {
        int parent = none;
        int firstChild = none;
        int lastChild = none;
        int nextSibling = none;
        int firstFile = none;
        int lastFile = none;
        int firstRecord = none;
        int lastRecord = none;
        int record = none;
        // The name's place in `partText`.
        std::uint32_t nameStart = 0;
        std::uint32_t nameLength = 0;
        int depth = 0;
        std::uint16_t recordDate = 0;
        std::uint16_t recordTime = 0;
        std::uint64_t size = 0;
        std::uint64_t packedSize = 0;
    };
    // One entry: the node it lies in and the next entry of the same list (files or records).
    struct Place {
        int node = none;
        int next = none;
    };

    // The folder a record names, or a file lies in, made with those above it when missing.
    int folderOf(std::wstring_view folderName);
    int folderOfFile(std::wstring_view fileName);
    // The node named `part` right below `parent`, made when there is none.
    int child(int parent, std::wstring_view part);
    // The node named `part` right below `parent`, or none.
    int findChild(int parent, std::wstring_view part) const;
    std::size_t slotOf(int parent, std::wstring_view part) const;
    void growSlots();
    void appendEntry(int& first, int& last, int entry);
    std::vector<int> listed(int first) const;

    std::vector<Node> nodes;
    // Every folder's name once, one after another.
    std::wstring partText;
    // By entry index.
    std::vector<Place> places;
    // Open addressing over (parent, name): a node number, or none for a free slot. Never more
    // than half full; the size is a power of two.
    std::vector<int> slots;
    // The text before the last file's name, and the folder it gave.
    std::wstring lastFolderName;
    int lastFolder = 0;
};

} // namespace KAV
