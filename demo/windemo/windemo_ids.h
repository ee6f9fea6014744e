// Identifiers of the demo's resources.
#define IDD_MAIN 100
#define IDC_NAME 1001
#define IDC_XRAYS 1002
// IDC_FRONT to IDC_SIDE must stay a gapless range: CheckRadioButton clears everything between
// them.
#define IDC_FRONT 1003
#define IDC_SIDE 1004
#define IDC_MESSAGE 1005
#define IDM_CONTEXT 200
#define IDM_OPEN 201
#define IDM_QUIT 202
#define IDM_FRONT 203
#define IDM_SIDE 204
