#include <gtest/gtest.h>

#include "engine/core/TypeName.h"

namespace outer::inner {
struct Thing {};
template <typename T>
struct Box {};
}  // namespace outer::inner

namespace {

// Log texts name classes without namespaces; the save engine and the bus keep the full name,
// since it tells apart classes of the same name.
TEST(TypeNameTest, ClassNamesForLogsAndFullNamesForKeys) {
    using outer::inner::Box;
    using outer::inner::Thing;
    EXPECT_EQ(engine::TypeName<Thing>(), "Thing");
    EXPECT_EQ(engine::TypeName<Box<Thing>>(), "Box<outer::inner::Thing>");
    EXPECT_EQ(engine::Demangle(typeid(Thing).name()), "outer::inner::Thing");
    EXPECT_EQ(engine::Demangle(typeid(int).name()), "int");
    // Not a mangled name: handed back as it is rather than lost.
    EXPECT_EQ(engine::Demangle("not a type"), "not a type");
}

}  // namespace
