#pragma once
// The objectName of every control of the main window, the viewer and the About box, each in
// one table: the code names its controls from here and the tests find them by these names.
// The names are the controls' names in the program's description, kept exactly.

namespace ormolan::objectnames {

// The main window TVarn_FRM_Tesk1 and the screens it stacks.
namespace window {
inline constexpr char kWindow[] = "TVarn_FRM_Tesk1";
inline constexpr char kContent[] = "WindowContent";
inline constexpr char kScrollArea[] = "WindowScrollArea";
inline constexpr char kSpareScreen[] = "ComFormLayer";
}  // namespace window

// The main screen MainFormLayer.
namespace mainscreen {
inline constexpr char kScreen[] = "MainFormLayer";
inline constexpr char kTitle[] = "lb_cxm";
inline constexpr char kAboutButton[] = "cbt_CopyRight";
inline constexpr char kSectionGroup[] = "gpb_srcs";
inline constexpr char kSectionLabel[] = "lb_jmlx";
inline constexpr char kSectionList[] = "cbb_jmlx";
inline constexpr char kDiameterLabel[] = "lb_dd";
inline constexpr char kDiameterEdit[] = "cbe_dd";
inline constexpr char kStraightLabel[] = "lb_tyzd";
inline constexpr char kStraightEdit[] = "cbe_tyzd";
inline constexpr char kRockGroup[] = "gpb_yscs";
inline constexpr char kLayerCountLabel[] = "lb_yanchengshu";
inline constexpr char kLayerCountList[] = "cbb_yanchengshu";
inline constexpr char kModeLabel[] = "lb_chezhuduanzhuquzhi";
inline constexpr char kModeList[] = "cbb_chezhuduanzhuquzhi";
inline constexpr char kBasisLabel[] = "lb_chazhiyiju";
inline constexpr char kBasisList[] = "cbb_chazhiyiju";
inline constexpr char kCoefficientSwitch[] = "ckb_duanzhuxishu";
inline constexpr char kExpandButton[] = "cbt_kuozhanbiaoge";
inline constexpr char kCoefficientLabel[] = "lb_duanzhuxishu";
inline constexpr char kCoefficientEdit[] = "cbe_duanzhuxishu";
inline constexpr char kLayerGrid[] = "StringGrid_KC1";
inline constexpr char kResultGroup[] = "gpb_scjg";
inline constexpr char kQuLabel[] = "lb_kesair";
inline constexpr char kQuField[] = "edt_Quk";
inline constexpr char kRaLabel[] = "lb_ra";
inline constexpr char kRaField[] = "edt_ra";
inline constexpr char kEndShareLabel[] = "lb_rc";
inline constexpr char kEndShareField[] = "edt_percent";
inline constexpr char kStandardLabel[] = "lb_guifan1";
inline constexpr char kArticleLabel[] = "lb_guifan2";
inline constexpr char kPrecisionButton[] = "cbt_JingDu";
inline constexpr char kPrecisionChooser[] = "popbox_jingdu";
inline constexpr char kComputeButton[] = "cbt_compute";
inline constexpr char kViewButton[] = "cbt_View";
inline constexpr char kOptimizeButton[] = "cbt_YouHua";
inline constexpr char kExitButton[] = "cbt_tuichu";
inline constexpr char kChartButton[] = "cbt_Chart";
inline constexpr char kChecksButton[] = "cbt_Checks";
inline constexpr char kPileListButton[] = "cbt_Piles";
inline constexpr char kLogo[] = "img_logo";
inline constexpr char kStatusLine[] = "lb_shuoming";
inline constexpr char kLayerGridFrozen[] = "StringGrid_KC1_frozen";  // column 0 over the grid
}  // namespace mainscreen

// The calculation-book viewer JieGuo_DocLayer.
namespace viewer {
inline constexpr char kScreen[] = "JieGuo_DocLayer";
inline constexpr char kTitle[] = "lb_jisuanjieguo";
inline constexpr char kPageButton[] = "cbt_PageBook";
inline constexpr char kTextBookMemo[] = "meo_jisuanjieguo_Doc";
inline constexpr char kTableBookMemo[] = "meo_jisuanjieguo_Xls";
inline constexpr char kExitButton[] = "cbt_Exit";
inline constexpr char kSaveButton[] = "cbt_Save";
inline constexpr char kRemoveButton[] = "cbt_sanchu";
inline constexpr char kFontSizeSlider[] = "tcb_meoFontSize";
inline constexpr char kCsvButton[] = "cbt_ExportCsv";
inline constexpr char kProjectInfoButton[] = "cbt_ProjectInfo";
inline constexpr char kPdfButton[] = "cbt_ExportPdf";
inline constexpr char kPrintButton[] = "cbt_Print";
inline constexpr char kReportButton[] = "cbt_Report";
}  // namespace viewer

// The About box TVarn_CZL_FRM_CopyRight.
namespace about {
inline constexpr char kWindow[] = "TVarn_CZL_FRM_CopyRight";
inline constexpr char kTitle[] = "lb_mokuaiming";
inline constexpr char kSeries[] = "lb_xilie";
inline constexpr char kRights[] = "lb_banquan";
inline constexpr char kDesigner[] = "lb_sheji";
inline constexpr char kQualification1[] = "lb_zizhi1";
inline constexpr char kQualification2[] = "lb_zizhi2";
inline constexpr char kOrganisationLink[] = "lb_danwei";
inline constexpr char kWebLabel[] = "lb_wangzhilb";
inline constexpr char kWebLink[] = "lb_wangzhi";
inline constexpr char kUpdateButton[] = "cbt_update";
inline constexpr char kMailLabel[] = "lb_lianxi";
inline constexpr char kMailLink[] = "lb_lianxiUr";
inline constexpr char kPicture[] = "img_erweima";
}  // namespace about

}  // namespace ormolan::objectnames
