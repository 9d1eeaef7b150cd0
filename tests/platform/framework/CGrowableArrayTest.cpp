/*
 * Checks CGrowableArray with small integer lists: order after inserts and removals, refusal of bad
 * indices, bounded searches and resizing. Contents copies a list into a vector so that one
 * comparison covers both size and order.
 */
#include "framework/CGrowableArray.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Contents(const CGrowableArray<int>& list)
{
    std::vector<int> values;
    for (int i = 0; i < list.GetSize(); ++i)
        values.push_back(list[i]);
    return values;
}

TEST(CGrowableArray, InsertAndRemoveKeepTheOrder)
{
    CGrowableArray<int> list;
    EXPECT_EQ(list.Add(1), S_OK);
    EXPECT_EQ(list.Add(3), S_OK);
    EXPECT_EQ(list.Insert(1, 2), S_OK);
    EXPECT_EQ(list.Insert(0, 0), S_OK);
    // An index equal to the size, here 4, appends.
    EXPECT_EQ(list.Insert(4, 4), S_OK);
    EXPECT_EQ(Contents(list), (std::vector<int>{ 0, 1, 2, 3, 4 }));
    EXPECT_EQ(list.Remove(0), S_OK);
    // Index 3 counts after the first removal: in { 1, 2, 3, 4 } it is the 4.
    EXPECT_EQ(list.Remove(3), S_OK);
    EXPECT_EQ(Contents(list), (std::vector<int>{ 1, 2, 3 }));
    list.GetAt(1) = 7;
    EXPECT_EQ(list[1], 7);
}

TEST(CGrowableArray, IndicesOutsideTheListAreRefused)
{
    CGrowableArray<int> list;
    list.Add(5);
    EXPECT_EQ(list.Insert(-1, 0), E_INVALIDARG);
    // With one element, 1 would still append; 2 is the first index refused.
    EXPECT_EQ(list.Insert(2, 0), E_INVALIDARG);
    EXPECT_EQ(list.Remove(1), E_INVALIDARG);
    EXPECT_EQ(list.Remove(-1), E_INVALIDARG);
    EXPECT_EQ(list.SetSize(-1), E_INVALIDARG);
    EXPECT_EQ(Contents(list), (std::vector<int>{ 5 }));
}

TEST(CGrowableArray, SearchSizeAndClear)
{
    CGrowableArray<int> list;
    for (int v : { 4, 8, 4, 9 })
        list.Add(v);
    EXPECT_EQ(list.IndexOf(4), 0);
    EXPECT_EQ(list.IndexOf(4, 1, 3), 2);
    // The 9 stands at index 3, just past the searched 0 to 2.
    EXPECT_EQ(list.IndexOf(9, 0, 3), -1);
    EXPECT_EQ(list.IndexOf(7), -1);
    EXPECT_TRUE(list.Contains(8));

    EXPECT_EQ(list.SetSize(6), S_OK);
    EXPECT_EQ(Contents(list), (std::vector<int>{ 4, 8, 4, 9, 0, 0 }));
    EXPECT_EQ(list.SetSize(2), S_OK);
    EXPECT_EQ(Contents(list), (std::vector<int>{ 4, 8 }));
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetData(), nullptr);
}

}
