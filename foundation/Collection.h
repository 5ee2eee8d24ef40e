// The abstract collection interface, the sort interface and the do-nothing list base.
#pragma once

#include "foundation/Object.h"

namespace KAV {

class Collection : public Object {
public:
    virtual bool add(Object* object) = 0;
    virtual void clear() = 0;
    virtual int getCount() = 0;
    virtual bool remove(Object* object) = 0;
    virtual bool contains(Object* object) = 0;
};

// A mixed-in second base whose one slot is `sort`; objects are never deleted through it.
class Sortable {
public:
    // 0 sorts by descending `compare`, 1 by ascending; other orders leave the items as they are.
    virtual void sort(int order) = 0;

protected:
    ~Sortable() = default;
};

class List : public Collection, public Sortable {
public:
    bool add(Object*) override { return false; }
    void clear() override {}
    int getCount() override { return 0; }
    bool remove(Object*) override { return false; }
    bool contains(Object*) override { return false; }
    void sort(int) override {}
};

} // namespace KAV
