// A form converted by the host tool at build time and compiled into the
// program as a resource loads as objects (Windows tree only).

#include "framework/resource_stream.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

TEST(FormResource, TheConvertedFormLoadsFromTheProgramsResources)
{
    EnsureTestClasses();
    TResourceStream resource(nullptr, u"SAMPLEFORM", kRtRcData);
    std::unique_ptr<TzfObject> form(CreateObjectFromBinStream(nullptr, resource));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ResourceName(), u"samplestyle");
    ASSERT_EQ(form->GetChildrenCount(), 1);
    EXPECT_EQ(form->GetChild(0)->ResourceName(), u"Zażółć");
}
