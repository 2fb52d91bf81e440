// Editors created by the class name a filter node carries.
#include "filters/filter_editor_classes.h"
#include "filters/fr_BitFilterEditor.h"
#include "filters/fr_DateFilterEditor.h"
#include "filters/fr_MultiDateFilterEditor.h"
#include "filters/fr_NumericFilterEditor.h"
#include "filters/fr_TextFilterEditor.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The lookup ignores letter case and surrounding spaces, as the lowercase and space-padded names
// show. Each editor made must have the owner as parent and be of the named class. An unknown name
// gives null.
TEST(FilterEditorClasses, ValueEditorsByNameIgnoringCase) {
    QWidget owner;
    const auto isA = [&](const QString& name, auto probe) {
        auto* editor = CreateFilterEditorOfClass(name, &owner);
        // The probe is a null pointer of the expected class, and decltype turns it into the
        // dynamic_cast target, so one lambda checks all five classes.
        return editor && editor->parent() == &owner && dynamic_cast<decltype(probe)>(editor);
    };
    EXPECT_TRUE(isA("TFrameNumericFilterEditor", (TFrameNumericFilterEditor*)nullptr));
    EXPECT_TRUE(isA("tframetextfiltereditor", (TFrameTextFilterEditor*)nullptr));
    EXPECT_TRUE(isA("TFrameBitFilterEditor", (TFrameBitFilterEditor*)nullptr));
    EXPECT_TRUE(isA("TFrameDateFilterEditor", (TFrameDateFilterEditor*)nullptr));
    EXPECT_TRUE(isA(" TFrameMultiDateFilterEditor ", (TFrameMultiDateFilterEditor*)nullptr));
    EXPECT_EQ(CreateFilterEditorOfClass("TFrameNoSuchEditor", &owner), nullptr);
}

TEST(FilterEditorClasses, ClassesRegisteredLaterAreCreatedToo) {
    QWidget owner;
    int made = 0;
    // The factory is stored under the name, and creation calls it exactly once even when the name
    // is asked for in capitals.
    RegisterFilterEditorClass("TFrameTestEditor", [&](QWidget* parent) {
        ++made;
        return new TFrameTextFilterEditor(parent);
    });
    EXPECT_NE(CreateFilterEditorOfClass("TFRAMETESTEDITOR", &owner), nullptr);
    EXPECT_EQ(made, 1);
}

} // namespace
