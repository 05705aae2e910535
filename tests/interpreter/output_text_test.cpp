// The text the "?" statement writes for a list of values.
#include "base/codepage.h"
#include "functions/output_text.h"
#include "base/datetime.h"

#include <gtest/gtest.h>

namespace quillmox {
namespace {

// Decodes the code page 1251 text that ValueListText gives into UTF-8, so the expectations below
// can be written as UTF-8 literals.
std::string Text(std::vector<Value> values) {
    return Cp1251ToUtf8(ValueListText(values.data(), static_cast<int>(values.size())));
}

TEST(ValueListText, EachValuePrecededByABlank) {
    double day = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 1, 5, day));
    const double time = EncodeTime(9, 5, 3, 0);
    EXPECT_EQ(Text({}), "");
    EXPECT_EQ(Text({Value::Real(1), Value::Real(2.5), Value::Text("abc")}), " 1 2.5 abc");
    EXPECT_EQ(Text({Value::Logical(true), Value::Logical(false)}), " Да Нет");
    // An empty value writes nothing after its blank, which leaves two blanks between 1 and 2.
    EXPECT_EQ(Text({Value::Real(1), Value(), Value::Real(2)}), " 1  2");
    EXPECT_EQ(Text({Value::Date(day)}), " 05.01.2024");
    EXPECT_EQ(Text({Value::Date(day + time)}), " 05.01.2024 09:05:03");
    // A time with no day keeps the blank that separates day from time in the line above, so two
    // blanks lead it; a date of zero writes only its blank.
    EXPECT_EQ(Text({Value::Date(time)}), "  09:05:03");
    EXPECT_EQ(Text({Value::Date(0)}), " ");
    EXPECT_EQ(Text({Value::Int32(-7), Value::Real(1e20), Value::Real(0.1 + 0.2)}), " -7 1E20 0.3");
}

} // namespace
} // namespace quillmox
