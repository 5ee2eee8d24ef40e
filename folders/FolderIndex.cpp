#include "folders/FolderIndex.h"

namespace KAV {

namespace {

constexpr wchar_t separator = L'/';
constexpr std::size_t firstSlotCount = 64;

// Parts that name no folder of their own: "a//b", "/a", "a/./b"; ".." is dropped, not followed,
// so that no entry climbs out of the folder its other parts give.
bool isKeptPart(std::wstring_view part) {
    return !part.empty() && part != L"." && part != L"..";
}

// Hands out a name's kept parts one by one.
class PartReader {
public:
    explicit PartReader(std::wstring_view name) : rest(name) {}

    bool next(std::wstring_view& part) {
        while (!ended) {
            std::size_t end = rest.find(separator);
            ended = end == std::wstring_view::npos;
            part = rest.substr(0, end);
            rest.remove_prefix(ended ? rest.size() : end + 1);
            if (isKeptPart(part)) {
                return true;
            }
        }
        return false;
    }

private:
    std::wstring_view rest;
    bool ended = false;
};

std::vector<std::wstring_view> keptParts(std::wstring_view name) {
    std::vector<std::wstring_view> parts;
    PartReader reader(name);
    for (std::wstring_view part; reader.next(part);) {
        parts.push_back(part);
    }
    return parts;
}

std::size_t hashOf(int parent, std::wstring_view part) {
    // FNV-1a over the parent's number and the name's units.
    std::uint32_t hash = 2166136261u ^ static_cast<std::uint32_t>(parent);
    hash *= 16777619u;
    for (wchar_t unit : part) {
        hash ^= static_cast<std::uint32_t>(unit);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

FolderIndex::FolderIndex() {
    clear();
}

void FolderIndex::clear() {
    nodes.assign(1, Node());
    partText.clear();
    places.clear();
    lastFolderName.clear();
    lastFolder = root();
    slots.assign(firstSlotCount, none);
}

void FolderIndex::add(const std::vector<FolderEntry>& batch) {
    for (const FolderEntry& entry : batch) {
        add(entry);
    }
}

void FolderIndex::add(const FolderEntry& entry) {
    if (entry.index < 0 || nodeOf(entry.index) != none) {
        return;
    }
    if (static_cast<std::size_t>(entry.index) >= places.size()) {
        places.resize(static_cast<std::size_t>(entry.index) + 1);
    }
    int node = entry.folder ? folderOf(entry.name) : folderOfFile(entry.name);
    Node& home = nodes[node];
    if (entry.folder) {
        if (home.record == none || entry.index < home.record) {
            home.record = entry.index;
            home.recordDate = entry.dosDate;
            home.recordTime = entry.dosTime;
        }
        appendEntry(home.firstRecord, home.lastRecord, entry.index);
    } else {
        appendEntry(home.firstFile, home.lastFile, entry.index);
    }
    places[entry.index].node = node;
    for (int above = node; above != none; above = nodes[above].parent) {
        nodes[above].size += entry.size;
        nodes[above].packedSize += entry.packedSize;
    }
}

int FolderIndex::folderOf(std::wstring_view folderName) {
    int node = root();
    PartReader reader(folderName);
    for (std::wstring_view part; reader.next(part);) {
        node = child(node, part);
    }
    return node;
}

int FolderIndex::folderOfFile(std::wstring_view fileName) {
    std::size_t slash = fileName.rfind(separator);
    std::wstring_view folderName =
        fileName.substr(0, slash == std::wstring_view::npos ? 0 : slash + 1);
    if (!isKeptPart(fileName.substr(folderName.size()))) {
        // "a/..": the last kept part names the file.
        std::vector<std::wstring_view> parts = keptParts(fileName);
        int node = root();
        for (std::size_t part = 0; part + 1 < parts.size(); ++part) {
            node = child(node, parts[part]);
        }
        return node;
    }
    // An archive keeps a folder's files together: most files lie where the one before them did.
    if (folderName != lastFolderName) {
        lastFolderName.assign(folderName);
        lastFolder = folderOf(folderName);
    }
    return lastFolder;
}

void FolderIndex::appendEntry(int& first, int& last, int entry) {
    if (last == none) {
        first = entry;
    } else {
        places[last].next = entry;
    }
    last = entry;
}

int FolderIndex::child(int parent, std::wstring_view part) {
    std::size_t slot = slotOf(parent, part);
    if (slots[slot] != none) {
        return slots[slot];
    }
    int made = static_cast<int>(nodes.size());
    Node node;
    node.parent = parent;
    node.depth = nodes[parent].depth + 1;
    node.nameStart = static_cast<std::uint32_t>(partText.size());
    node.nameLength = static_cast<std::uint32_t>(part.size());
    partText.append(part);
    nodes.push_back(node);
    Node& above = nodes[parent];
    if (above.lastChild == none) {
        above.firstChild = made;
    } else {
        nodes[above.lastChild].nextSibling = made;
    }
    above.lastChild = made;
    slots[slot] = made;
    if (nodes.size() * 2 > slots.size()) {
        growSlots();
    }
    return made;
}

int FolderIndex::findChild(int parent, std::wstring_view part) const {
    return slots[slotOf(parent, part)];
}

std::size_t FolderIndex::slotOf(int parent, std::wstring_view part) const {
    std::size_t mask = slots.size() - 1;
    for (std::size_t slot = hashOf(parent, part) & mask;; slot = (slot + 1) & mask) {
        int node = slots[slot];
        if (node == none || (nodes[node].parent == parent && name(node) == part)) {
            return slot;
        }
    }
}

void FolderIndex::growSlots() {
    slots.assign(slots.size() * 2, none);
    for (int node = 1; node < getNodeCount(); ++node) {
        slots[slotOf(nodes[node].parent, name(node))] = node;
    }
}

std::wstring_view FolderIndex::name(int node) const {
    return std::wstring_view(partText).substr(nodes[node].nameStart, nodes[node].nameLength);
}

std::wstring FolderIndex::path(int node) const {
    std::vector<int> chain;
    for (int above = node; above != root(); above = nodes[above].parent) {
        chain.push_back(above);
    }
    std::wstring text;
    for (auto part = chain.rbegin(); part != chain.rend(); ++part) {
        if (!text.empty()) {
            text += separator;
        }
        text.append(name(*part));
    }
    return text;
}

int FolderIndex::find(std::wstring_view path) const {
    int node = root();
    for (std::wstring_view part : keptParts(path)) {
        node = findChild(node, part);
        if (node == none) {
            break;
        }
    }
    return node;
}

std::vector<int> FolderIndex::subfolders(int node) const {
    std::vector<int> below;
    for (int next = nodes[node].firstChild; next != none; next = nodes[next].nextSibling) {
        below.push_back(next);
    }
    return below;
}

std::vector<int> FolderIndex::files(int node) const {
    return listed(nodes[node].firstFile);
}

std::vector<int> FolderIndex::listed(int first) const {
    std::vector<int> entries;
    for (int entry = first; entry != none; entry = places[entry].next) {
        entries.push_back(entry);
    }
    return entries;
}

std::vector<int> FolderIndex::subtreeEntries(int top) const {
    std::vector<int> entries;
    // Depth first through the sibling links, so that a deep tree needs no stack.
    int node = top;
    while (node != none) {
        for (int first : {nodes[node].firstRecord, nodes[node].firstFile}) {
            for (int entry = first; entry != none; entry = places[entry].next) {
                entries.push_back(entry);
            }
        }
        if (nodes[node].firstChild != none) {
            node = nodes[node].firstChild;
            continue;
        }
        while (node != top && nodes[node].nextSibling == none) {
            node = nodes[node].parent;
        }
        node = node == top ? none : nodes[node].nextSibling;
    }
    return entries;
}

int FolderIndex::nodeOf(int entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= places.size()) {
        return none;
    }
    return places[entry].node;
}

std::wstring FolderIndex::relativeName(std::wstring_view entryName, bool folder, int node) const {
    std::vector<std::wstring_view> parts = keptParts(entryName);
    if (parts.empty()) {
        return std::wstring(folder ? std::wstring_view() : entryName);
    }
    std::size_t folderParts = folder ? parts.size() : parts.size() - 1;
    std::size_t skipped = static_cast<std::size_t>(depth(node));
    if (folderParts < skipped) {
        skipped = 0;
    }
    for (int above = node; skipped > 0 && above != root(); above = nodes[above].parent) {
        if (parts[static_cast<std::size_t>(depth(above)) - 1] != name(above)) {
            skipped = 0;
        }
    }
    std::wstring text;
    for (std::size_t part = skipped; part < parts.size(); ++part) {
        if (!text.empty()) {
            text += separator;
        }
        text.append(parts[part]);
    }
    if (folder && !text.empty()) {
        text += separator;
    }
    return text;
}

std::size_t FolderIndex::memoryBytes() const {
    return sizeof(*this) + nodes.capacity() * sizeof(Node) + partText.capacity() * sizeof(wchar_t) +
           places.capacity() * sizeof(Place) + slots.capacity() * sizeof(int);
}

} // namespace KAV
