// Builds the folder index of 300,000 entries in a tree 8 levels deep (7 folders of 4 subfolders
// each, then the files; every folder recorded), in batches of 4,096 as a scan hands them over,
// and prints the best time of several runs and the index's bytes per entry. The entries come in
// the order an archiver writes them (each folder's record, then its files and subfolders) and
// shuffled; then the time of a window's questions.
#include "folders/FolderIndex.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int entryCount = 300000;
constexpr int folderLevels = 7;
constexpr int fanOut = 4;
constexpr std::size_t batchEntries = 4096;
constexpr int runs = 5;

struct Names {
    std::vector<std::wstring> names;
    std::size_t units = 0;
};

// Every folder to the depth, depth first, then files spread over the deepest folders.
Names treeNames() {
    Names tree;
    std::vector<std::wstring> leaves;
    std::vector<std::wstring> level = {L""};
    for (int depth = 0; depth < folderLevels; ++depth) {
        std::vector<std::wstring> next;
        for (const std::wstring& folder : level) {
            for (int branch = 0; branch < fanOut; ++branch) {
                next.push_back(folder + L"dir" + std::to_wstring(branch) + L"/");
                tree.names.push_back(next.back());
            }
        }
        level = std::move(next);
    }
    std::size_t files = entryCount - tree.names.size();
    for (std::size_t file = 0; file < files; ++file) {
        tree.names.push_back(level[file % level.size()] + L"f" + std::to_wstring(file) + L".txt");
    }
    std::sort(tree.names.begin(), tree.names.end());
    for (const std::wstring& name : tree.names) {
        tree.units += name.size();
    }
    return tree;
}

std::vector<KAV::FolderEntry> entriesOf(const std::vector<std::wstring>& names) {
    std::vector<KAV::FolderEntry> entries(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        entries[index].index = static_cast<int>(index);
        entries[index].name = names[index];
        entries[index].size = 1000 + index % 977;
        entries[index].packedSize = 400 + index % 311;
        entries[index].folder = names[index].back() == L'/';
    }
    return entries;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The best time of the runs, in milliseconds, and the last index's size.
void timeBuild(const char* title, const std::vector<KAV::FolderEntry>& entries) {
    double best = 0;
    std::size_t bytes = 0;
    int nodes = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        KAV::FolderIndex index;
        std::vector<KAV::FolderEntry> batch;
        for (std::size_t first = 0; first < entries.size(); first += batchEntries) {
            std::size_t end = std::min(entries.size(), first + batchEntries);
            batch.assign(entries.begin() + first, entries.begin() + end);
            index.add(batch);
        }
        double ms = millisecondsSince(start);
        best = run == 0 ? ms : std::min(best, ms);
        bytes = index.memoryBytes();
        nodes = index.getNodeCount();
    }
    std::printf("%-22s %8.1f ms  %6.1f bytes per entry  (%d folders)\n", title, best,
                static_cast<double>(bytes) / entries.size(), nodes - 1);
}

// What a window asks: the whole tree's entries (the filter at the root), and every folder's
// subfolders and files once, as each would be shown.
void timeQueries(const std::vector<KAV::FolderEntry>& entries) {
    KAV::FolderIndex index;
    index.add(entries);
    auto start = std::chrono::steady_clock::now();
    std::size_t all = index.subtreeEntries(index.root()).size();
    double subtree = millisecondsSince(start);
    start = std::chrono::steady_clock::now();
    std::size_t listed = 0;
    for (int node = 0; node < index.getNodeCount(); ++node) {
        listed += index.subfolders(node).size() + index.files(node).size();
    }
    std::printf("queries: the root's subtree (%zu entries) %.1f ms; every folder's own rows "
                "(%zu) %.1f ms\n",
                all, subtree, listed, millisecondsSince(start));
}

} // namespace

int main() {
    Names tree = treeNames();
    std::printf("%zu entries, names of %.1f units on average (%zu bytes of names)\n",
                tree.names.size(), static_cast<double>(tree.units) / tree.names.size(),
                tree.units * sizeof(wchar_t));
    std::vector<KAV::FolderEntry> entries = entriesOf(tree.names);
    timeBuild("in archive order", entries);
    std::shuffle(entries.begin(), entries.end(), std::mt19937(24));
    timeBuild("shuffled", entries);
    timeQueries(entries);
    return 0;
}
