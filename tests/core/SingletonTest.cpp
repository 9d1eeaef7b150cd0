/*
 * Tests the life of a singleton: built by its getter on demand, kept until deleted, then built
 * anew. CountedModule counts constructions and destructions in static members, which outlast each
 * test, so tests compare differences or empty the slot first.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

namespace {

// A module that counts its lives, numbers its instances and can be told to fail its allocation.
class CountedModule : public Singleton<CountedModule>
{
public:
    CountedModule() : serial(++s_constructed) {}
    ~CountedModule() override { ++s_destroyed; }

    // Returning null from this noexcept operator makes the new expression skip the constructor and
    // yield null, so a failed attempt leaves the counts unchanged.
    static void* operator new(size_t size, const std::nothrow_t& tag) noexcept
    {
        return s_failAllocation ? nullptr : ::operator new(size, tag);
    }
    static void operator delete(void* p) noexcept { ::operator delete(p); }

    const int serial;
    static inline int s_constructed = 0;
    static inline int s_destroyed = 0;
    static inline bool s_failAllocation = false;
};

// Deletes a module the way the application does: through its getter, after a test for null.
void DeleteModule()
{
    // The getter builds a module if none exists, so the slot is empty afterwards either way.
    if (CountedModule* module = CountedModule::Instance())
        delete module;
}

}

TEST(Singleton, GetterKeepsOneInstanceUntilDeleted)
{
    CountedModule* first = CountedModule::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CountedModule::Instance(), first);
    const int serial = first->serial;

    delete first;
    CountedModule* second = CountedModule::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->serial, serial + 1) << "the getter must build a fresh module after a deletion";
    DeleteModule();
}

TEST(Singleton, DeletingAnAbsentModuleBuildsAndDestroysOne)
{
    DeleteModule();
    // The call above emptied the slot, so the next one must build a module just to destroy it.
    const int constructed = CountedModule::s_constructed, destroyed = CountedModule::s_destroyed;
    DeleteModule();
    EXPECT_EQ(CountedModule::s_constructed, constructed + 1);
    EXPECT_EQ(CountedModule::s_destroyed, destroyed + 1);
}

TEST(Singleton, FailedAllocationYieldsNullAndIsRetried)
{
    // With a module still in place the getter would return it and not allocate.
    DeleteModule();
    CountedModule::s_failAllocation = true;
    EXPECT_EQ(CountedModule::Instance(), nullptr);
    CountedModule::s_failAllocation = false;
    EXPECT_NE(CountedModule::Instance(), nullptr);
    DeleteModule();
}

TEST(Singleton, AnInstanceOutsideTheSlotLeavesTheSlotAlone)
{
    CountedModule* module = CountedModule::Instance();
    {
        // Its destructor must not clear a slot that holds another instance.
        CountedModule local;
    }
    EXPECT_EQ(CountedModule::Instance(), module);
    DeleteModule();
}
