// Identifiers of the control demonstration's resources.
#define IDD_CARD 300
#define IDC_OPEN_CARD 100
#define IDC_SUMMARY 110
#define IDC_NOTE 120
#define IDC_NAME 101
#define IDC_KIND 102
#define IDC_URGENT 103
#define IDC_HELP_BOX 104
#define IDC_CLOCK 130
