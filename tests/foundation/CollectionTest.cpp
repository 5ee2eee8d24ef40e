/*
 * Checks LinkedList for order, removal, ownership and sorting, List for its do-nothing defaults,
 * and HashTable for buckets, shadowing and removal. The list tests read the contents back by
 * walking the entry chain through two helpers and compare addresses, so equal but distinct objects
 * are not confused. Ownership is observed through a counter that lives in the test and that
 * counted objects raise and lower. The ownership and sort cases come from tables whose name field
 * becomes part of the test name.
 */
#include "foundation/HashTable.h"
#include "foundation/LinkedList.h"
#include "foundation/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace KAV;

// An object that keeps a count of its living instances, to observe who deletes what.
class Counted : public Object {
public:
    // Holds the counter by reference, so the counter has to be declared before, and so outlive,
    // the objects and lists that use it.
    explicit Counted(int& alive) : alive(alive) { ++alive; }
    // The override works because Object has a virtual destructor: a delete through Object* still
    // ends up here and lowers the counter.
    ~Counted() override { --alive; }

private:
    int& alive;
};

// Follows next from the head, so the result is in list order and repeats an object once for each
// entry that holds it.
std::vector<Object*> objectsOf(const LinkedList& list) {
    std::vector<Object*> objects;
    for (ListEntry* entry = list.getHead(); entry != nullptr; entry = entry->next) {
        objects.push_back(entry->object);
    }
    return objects;
}

// Returns the nodes instead of their objects, which lets the sort test tell relinked nodes from
// exchanged objects.
std::vector<ListEntry*> entriesOf(const LinkedList& list) {
    std::vector<ListEntry*> entries;
    for (ListEntry* entry = list.getHead(); entry != nullptr; entry = entry->next) {
        entries.push_back(entry);
    }
    return entries;
}

TEST(LinkedList, NewListIsEmpty) {
    LinkedList list(false);
    Object object;
    EXPECT_EQ(list.getCount(), 0);
    // Null can be a member of a list, so an empty list has to answer false for it as well.
    EXPECT_FALSE(list.contains(nullptr));
    EXPECT_FALSE(list.contains(&object));
    EXPECT_FALSE(list.remove(&object));
    EXPECT_EQ(list.getHead(), nullptr);
}

TEST(LinkedList, AddAppendsAtTheTail) {
    LinkedList list(false);
    Object first, second, third;
    EXPECT_TRUE(list.add(&first));
    EXPECT_TRUE(list.add(&second));
    EXPECT_TRUE(list.add(&third));
    EXPECT_EQ(objectsOf(list), (std::vector<Object*>{&first, &second, &third}));
    EXPECT_EQ(list.getCount(), 3);
}

TEST(LinkedList, SameObjectTwiceMakesTwoEntries) {
    LinkedList list(false);
    Object a, b;
    list.add(&a);
    list.add(&b);
    list.add(&a);
    EXPECT_EQ(list.getCount(), 3);
    // Removal takes the first match from the head: a, b, a becomes b, a. Taking the last one would
    // leave a, b.
    EXPECT_TRUE(list.remove(&a));
    EXPECT_EQ(objectsOf(list), (std::vector<Object*>{&b, &a}));
    EXPECT_TRUE(list.contains(&a));
    EXPECT_TRUE(list.remove(&a));
    EXPECT_FALSE(list.contains(&a));
    EXPECT_EQ(objectsOf(list), (std::vector<Object*>{&b}));
}

TEST(LinkedList, RemoveOfAbsentObjectChangesNothing) {
    LinkedList list(false);
    Object a, b, absent;
    list.add(&a);
    list.add(&b);
    EXPECT_FALSE(list.remove(&absent));
    // Null is searched for like other pointers and reported absent because no entry holds it.
    EXPECT_FALSE(list.remove(nullptr));
    EXPECT_EQ(list.getCount(), 2);
}

TEST(LinkedList, RemoveUnlinksHeadMiddleAndTail) {
    LinkedList list(false);
    Object a, b, c, d;
    for (Object* object : {&a, &b, &c, &d}) {
        list.add(object);
    }
    // From a, b, c, d this takes the head, then c between b and d, then the tail, which leaves b
    // alone.
    EXPECT_TRUE(list.remove(&a));
    EXPECT_TRUE(list.remove(&c));
    EXPECT_TRUE(list.remove(&d));
    EXPECT_EQ(objectsOf(list), (std::vector<Object*>{&b}));
    // Appending right after the tail was removed shows that the list now ends at b. With a stale
    // tail, d would not be reachable from the head.
    EXPECT_TRUE(list.add(&d));
    EXPECT_EQ(objectsOf(list), (std::vector<Object*>{&b, &d}));
}

TEST(LinkedList, NullObjectIsAMember) {
    // The list owns its objects, so removing the null entry also goes through the owning mode.
    LinkedList list(true);
    list.add(nullptr);
    EXPECT_TRUE(list.contains(nullptr));
    EXPECT_TRUE(list.remove(nullptr));
    EXPECT_EQ(list.getCount(), 0);
}

// The counts say how many of the four objects are still alive at each checkpoint, starting from 4.
struct OwnershipCase {
    const char* name;
    bool ownsObjects;
    int aliveAfterRemove;
    int aliveAfterClear;
    int aliveAfterDestruction;
};

class LinkedListOwnership : public testing::TestWithParam<OwnershipCase> {};

TEST_P(LinkedListOwnership, DecidesWhetherObjectsDie) {
    const OwnershipCase& example = GetParam();
    int alive = 0;
    auto* first = new Counted(alive);
    auto* second = new Counted(alive);
    auto* third = new Counted(alive);
    auto* fourth = new Counted(alive);
    {
        // The inner scope ends the list's life before the last count is taken, so the destructor's
        // effect can be measured.
        LinkedList list(example.ownsObjects);
        for (Object* object : {first, second, third}) {
            list.add(object);
        }
        list.remove(first);
        EXPECT_EQ(alive, example.aliveAfterRemove);
        list.clear();
        EXPECT_EQ(alive, example.aliveAfterClear);
        EXPECT_EQ(list.getCount(), 0);
        EXPECT_EQ(list.getHead(), nullptr);
        // Joins after clear, so it is the one object left for the destructor to deal with, and it
        // shows that a cleared list accepts entries again.
        list.add(fourth);
    }
    EXPECT_EQ(alive, example.aliveAfterDestruction);
    // A borrowing list leaves all four objects to the test. Deleting them after an owning list
    // would free them twice.
    if (!example.ownsObjects) {
        for (Object* object : {first, second, third, fourth}) {
            delete object;
        }
    }
    EXPECT_EQ(alive, 0);
}

// Owning: remove takes 4 to 3, clear deletes second and third and leaves 1, and destruction
// deletes fourth and leaves 0. Borrowing stays at 4 throughout.
const OwnershipCase ownershipCases[] = {
    {"Borrowing", false, 4, 4, 4},
    {"Owning", true, 3, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Lists, LinkedListOwnership, testing::ValuesIn(ownershipCases),
                         [](const testing::TestParamInfo<OwnershipCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LinkedList, OwningListDeletesAnObjectAddedTwiceOnce) {
    int alive = 0;
    auto* twice = new Counted(alive);
    LinkedList list(true);
    list.add(twice);
    list.add(twice);
    // One entry goes, but the object must live on because the other entry still points to it.
    EXPECT_TRUE(list.remove(twice));
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(list.contains(twice));
    list.add(twice);
    // Two entries hold the same object again, and clear has to delete it once. A second delete
    // would be undefined behaviour.
    list.clear();
    EXPECT_EQ(alive, 0);
}

// Order 1 sorts ascending and 0 descending; the table expects other values, such as 2 and -1, to
// leave b, a, c as it was.
struct SortCase {
    const char* name;
    int order;
    std::vector<std::wstring> sorted;
};

class LinkedListSort : public testing::TestWithParam<SortCase> {};

// The static_cast is unchecked, so pass only lists whose objects are all Strings with a set text;
// a null text cannot build a std::wstring.
std::vector<std::wstring> textsOf(const LinkedList& list) {
    std::vector<std::wstring> texts;
    for (Object* object : objectsOf(list)) {
        texts.emplace_back(static_cast<String*>(object)->getText());
    }
    return texts;
}

TEST_P(LinkedListSort, MovesObjectsBetweenEntries) {
    LinkedList list(true);
    for (const wchar_t* text : {L"b", L"a", L"c"}) {
        list.add(new String(text));
    }
    std::vector<ListEntry*> entries = entriesOf(list);
    list.sort(GetParam().order);
    EXPECT_EQ(textsOf(list), GetParam().sorted);
    // The same nodes in the same places mean that sorting exchanges the object pointers. An entry
    // pointer kept across a sort may therefore lead to another object afterwards.
    EXPECT_EQ(entriesOf(list), entries);
}

const SortCase sortCases[] = {
    {"Descending", 0, {L"c", L"b", L"a"}},
    {"Ascending", 1, {L"a", L"b", L"c"}},
    {"OtherOrderKeepsTheList", 2, {L"b", L"a", L"c"}},
    {"NegativeOrderKeepsTheList", -1, {L"b", L"a", L"c"}},
};

INSTANTIATE_TEST_SUITE_P(Orders, LinkedListSort, testing::ValuesIn(sortCases),
                         [](const testing::TestParamInfo<SortCase>& info) {
                             return std::string(info.param.name);
                         });

// The sort is stable: first and second hold equal texts, so they keep the order in which they were
// added while larger moves behind them.
TEST(LinkedList, SortKeepsTheFirstOfEqualObjects) {
    String first(L"same");
    String second(L"same");
    String larger(L"z");
    LinkedList list(false);
    for (Object* object : {&larger, &first, &second}) {
        list.add(object);
    }
    list.sort(1);
    EXPECT_EQ(objectsOf(list), (std::vector<Object*>{&first, &second, &larger}));
}

TEST(LinkedList, SortOfShortListsAndNullObjects) {
    LinkedList list(false);
    list.sort(1);
    String only(L"only");
    list.add(&only);
    list.sort(0);
    EXPECT_EQ(objectsOf(list), (std::vector<Object*>{&only}));
    String a(L"a");
    list.add(nullptr);
    list.add(&a);
    list.sort(1);
    std::vector<Object*> objects = objectsOf(list);
    EXPECT_EQ(objects.size(), 3u);
    // Only the size and the front are checked. A String compares as equal to null, so a null
    // object has no rank of its own among the texts.
    EXPECT_EQ(objects.front(), &a);
}

TEST(List, DefaultsDoNothing) {
    List list;
    Object object;
    EXPECT_FALSE(list.add(&object));
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_FALSE(list.remove(&object));
    EXPECT_FALSE(list.contains(&object));
    list.clear();
    list.sort(1);
    // Calls sort through the Sortable base as well, to cover the route of a caller that knows just
    // that interface.
    Sortable& sortable = list;
    sortable.sort(0);
}

// Keys that differ by a multiple of 113 share a bucket. The tests below rely on this, as with 5,
// 118 and 231, or 7 and 120, so changing the size means choosing new keys.
constexpr int registryBuckets = 113;

struct BucketCase {
    std::uintptr_t key;
    int bucket;
};

class HashTableBucket : public testing::TestWithParam<BucketCase> {};

TEST_P(HashTableBucket, IsTheKeyModuloTheSize) {
    HashTable table(registryBuckets);
    Object object;
    EXPECT_EQ(table.bucketIndex(GetParam().key), GetParam().bucket);
    table.add(GetParam().key, &object);
    EXPECT_EQ(table.lookup(GetParam().key), &object);
}

// The two largest keys guard against signed arithmetic: 2147483648 % 113 is 8 and 4294967295 % 113
// is 15, whereas a signed 32-bit key would give a negative index.
INSTANTIATE_TEST_SUITE_P(Keys, HashTableBucket,
                         testing::Values(BucketCase{0, 0}, BucketCase{5, 5}, BucketCase{118, 5},
                                         BucketCase{112, 112}, BucketCase{113, 0},
                                         BucketCase{0x80000000u, 2147483648u % 113},
                                         BucketCase{4294967295u, 15}));

TEST(HashTable, KeysSharingABucketStayApart) {
    HashTable table(registryBuckets);
    Object five, oneEighteen;
    table.add(5, &five);
    table.add(118, &oneEighteen);
    EXPECT_EQ(table.lookup(5), &five);
    EXPECT_EQ(table.lookup(118), &oneEighteen);
    // 231 is 2 * 113 + 5, so it lands in the occupied bucket 5. Lookup and remove must compare the
    // whole key, not just find a chain.
    EXPECT_EQ(table.lookup(231), nullptr);
    EXPECT_FALSE(table.remove(231));
    EXPECT_TRUE(table.remove(118));
    EXPECT_EQ(table.lookup(5), &five);
    EXPECT_EQ(table.lookup(118), nullptr);
    EXPECT_TRUE(table.remove(5));
    EXPECT_EQ(table.lookup(5), nullptr);
}

TEST(HashTable, NewestEntryOfAKeyShadowsTheOlder) {
    HashTable table(registryBuckets);
    Object a, b;
    HashEntry* entry = table.add(7, &a);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, 7u);
    EXPECT_EQ(entry->object, &a);
    EXPECT_EQ(entry->data, 0);
    table.add(7, &b);
    EXPECT_EQ(table.lookup(7), &b);
    // Removal by key takes the entry that lookup would return, so the older one becomes visible
    // again.
    EXPECT_TRUE(table.remove(7));
    EXPECT_EQ(table.lookup(7), &a);
    EXPECT_TRUE(table.remove(7));
    EXPECT_EQ(table.lookup(7), nullptr);
    EXPECT_FALSE(table.remove(7));
}

// 118 is added second of three, so it sits mid-chain whether new entries go to the front or the
// back.
TEST(HashTable, RemoveUnlinksFromTheMiddleOfAChain) {
    HashTable table(registryBuckets);
    Object first, middle, last;
    table.add(5, &first);
    table.add(118, &middle);
    table.add(231, &last);
    EXPECT_TRUE(table.remove(118));
    EXPECT_EQ(table.lookup(5), &first);
    EXPECT_EQ(table.lookup(231), &last);
    EXPECT_EQ(table.lookup(118), nullptr);
}

TEST(HashTable, RemoveByObjectTakesExactlyThatEntry) {
    HashTable table(registryBuckets);
    Object older, newer, other, absent;
    table.add(7, &older);
    table.add(120, &other);
    table.add(7, &newer);
    EXPECT_FALSE(table.remove(7, &absent));
    // other is in the same bucket but under key 120. Key and object must both match one entry.
    EXPECT_FALSE(table.remove(7, &other));
    EXPECT_FALSE(table.remove(120, &older));
    EXPECT_TRUE(table.remove(7, &older));
    EXPECT_EQ(table.lookup(7), &newer);
    EXPECT_EQ(table.lookup(120), &other);
    EXPECT_FALSE(table.remove(7, &older));
    EXPECT_TRUE(table.remove(7, &newer));
    EXPECT_EQ(table.lookup(7), nullptr);
    EXPECT_EQ(table.lookup(120), &other);
}

TEST(HashTable, RemoveByObjectTakesTheNewestOfEqualEntries) {
    HashTable table(registryBuckets);
    Object shared, between;
    table.add(7, &shared);
    table.add(7, &between);
    table.add(7, &shared);
    // Key 7 holds shared, between, shared. Taking the newest uncovers between; taking the oldest
    // would still show shared.
    EXPECT_TRUE(table.remove(7, &shared));
    EXPECT_EQ(table.lookup(7), &between);
    EXPECT_TRUE(table.remove(7, &between));
    EXPECT_EQ(table.lookup(7), &shared);
}

// Keys 1 and 114 share a bucket, and shared is mapped twice. Neither remove nor the table's
// destructor may delete these objects, which live on the stack.
TEST(HashTable, NeverDeletesTheMappedObjects) {
    int alive = 0;
    Counted kept(alive), shared(alive);
    {
        HashTable table(registryBuckets);
        table.add(1, &kept);
        table.add(114, &shared);
        table.add(2, &shared);
        table.remove(1);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 2);
}

} // namespace
