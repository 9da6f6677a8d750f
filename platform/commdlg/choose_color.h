// The colour chooser's dialog template (choose_color.rc) and the ids of its
// controls, which the chooser and its template share.
#pragma once

#define IDD_CHOOSE_COLOR 10

#define IDC_COLOR_HUE_EDIT 703     // the six number fields, in this order
#define IDC_COLOR_SAT_EDIT 704
#define IDC_COLOR_LUM_EDIT 705
#define IDC_COLOR_RED_EDIT 706
#define IDC_COLOR_GREEN_EDIT 707
#define IDC_COLOR_BLUE_EDIT 708
#define IDC_COLOR_BASIC_LABEL 710
#define IDC_COLOR_CUSTOM_LABEL 711
#define IDC_COLOR_SAMPLE_LABEL 712
#define IDC_COLOR_HUE_LABEL 713
#define IDC_COLOR_SAT_LABEL 714
#define IDC_COLOR_LUM_LABEL 715
#define IDC_COLOR_RED_LABEL 716
#define IDC_COLOR_GREEN_LABEL 717
#define IDC_COLOR_BLUE_LABEL 718
#define IDC_COLOR_DEFINE 719       // "Define Custom Colors >>"
#define IDC_COLOR_BASIC_GRID 720
#define IDC_COLOR_CUSTOM_GRID 721  // the basic grid's id + 1
#define IDC_COLOR_SPECTRUM 730
#define IDC_COLOR_LUM_BAR 731
#define IDC_COLOR_SAMPLE 732
#define IDC_COLOR_ADD 740          // "Add to Custom Colors"
