// What tells the class layout from the grade layout: the boxes read, the rank
// headers, the comprehensive full-marks formulas and the total's link.
#include "setup/score_layout.h"

namespace tally::setup {

// The class formulas sum the components over the fixed subject columns C to
// L; the grade ones over C to the column left of the formula, which reaches
// the same subjects and follows the compaction the same way.
const LayoutPath kClassPath = {
    {"TextBox11", "TextBox12", "TextBox13", "TextBox14", "TextBox15", "TextBox16", "TextBox17",
     "TextBox18", "TextBox19", "TextBox23", "TextBox20", "TextBox21"},
    {"TextBox2", "TextBox3", "TextBox4", "TextBox5", "TextBox6", "TextBox7", "TextBox8", "TextBox9",
     "TextBox10", "TextBox22"},
    {"名次"},
    "=sum(sumif(r1c3:r1c12,{\"政治\",\"历史\",\"地理\"},r5006c3:r5006c12))",
    "=sum(sumif(r1c3:r1c12,{\"物理\",\"化学\",\"生物\"},r5006c3:r5006c12))",
    {"=r[-5]c[12]", "=r[-5]c[13]", "=r[-5]c[14]"},
    true,
};

// The grade total's full marks are looked up by the header "总分" over the
// widest grade header (A1:S5006), wherever the compaction has moved it.
const LayoutPath kGradePath = {
    {"TextBox14", "TextBox15", "TextBox16", "TextBox17", "TextBox18", "TextBox19", "TextBox20",
     "TextBox21", "TextBox22", "TextBox23", "TextBox24", "TextBox25"},
    {},
    {"班级名次", "年级名次"},
    "=sum(sumif(r1c3:r1c[-1],{\"政治\",\"历史\",\"地理\"},r5006c3:r5006c[-1]))",
    "=sum(sumif(r1c3:r1c[-1],{\"物理\",\"化学\",\"生物\"},r5006c3:r5006c[-1]))",
    {"=HLOOKUP(\"总分\",R1C1:R5006C19,5006,0)", "=HLOOKUP(\"总分\",r1c1:r5006c19,5006,0)",
     "=HLOOKUP(\"总分\",r1c1:r5006c19,5006,0)"},
    false,
};

}  // namespace tally::setup
