// Free codes proposed on the card when the typed code is taken.
#include <cstring>
#include <string>

#include "card_codes.h"
#include "patient_files_fixture.h"
#include "patient_store.h"

namespace patient_files_test {
namespace {

using CardCodes = PatientFiles;

TEST_F(CardCodes, ATakenCodeGetsAFreeOneAndModifyKeepsTheNumber) {
    // Number 4 is the next free one, but its text is patient 3's code.
    make_patient_file({patient(1, "A", "", "     1"), patient(2, "B", "", "     2"),
                       patient(3, "C", "", "     4")});
    ASSERT_EQ(OuvreClients(), 1);
    EXPECT_EQ(FirstFreeCodeNumber(), 5);

    struct Case {
        bool modify;
        std::int32_t number;
    } cases[] = {{true, 2}, {false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modify);
        PatientRecord r = patient(2, "B", "", "     4");
        r.payer.number = 2;
        EXPECT_EQ(ProposeFreeCode(r, c.modify), 5);
        EXPECT_EQ(std::string(r.code, 6), "     5");
        EXPECT_EQ(std::int32_t{r.patient.number}, c.number);
        EXPECT_EQ(std::int32_t{r.payer.number}, c.number);
    }
    FermeClients();
}

} // namespace
} // namespace patient_files_test
