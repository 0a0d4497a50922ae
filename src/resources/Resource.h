#pragma once

// Macros, because the resource compiler reads this file too.

#define IDB_LOGO 101
#define IDI_QELCASTER 102

#define IDS_SETTINGS_TITLE 103
#define IDS_ABOUT_TITLE 104
#define IDS_INFO_TITLE 105

#define IDD_ABOUT 106
#define IDD_SETTINGS 108
#define IDD_INFO 109

#define IDC_STATUS 1005
#define IDC_SAVE_SDP 1006
#define IDC_PRODUCT_TITLE 1023
#define IDC_VERSION 1024
#define IDC_RIGHTS 1025
#define IDC_WEB_ADDRESS 1026

#define QELCASTER_RIGHTS "Copyright (C) Brenlik. All rights reserved."
