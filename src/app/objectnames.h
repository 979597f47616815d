#pragma once
// The objectName of every control of the main window, its screens and dialogs, each screen in
// one table: the code names its controls from here and the tests find them by these names.
// The names are the controls' names in the program's description, kept exactly. A control the
// description does not have is named by its kind's prefix and English words in PascalCase:
// cbt_ button, edt_ line edit, lb_ label, cbb_ choice box, ckb_ check box, lst_ list, gpb_ group,
// rb_ radio button, act_ action, mnu_ menu, bbx_ button box, dlg_ dialog, msg_ message box,
// pb_ progress bar, StringGrid_ table (cbt_PileNew, edt_SocketStep, StringGrid_Strata); a screen
// is …Layer as the described ones; the window's own containers are WindowContent and
// WindowScrollArea.

namespace ormolan::objectnames {

// The main window TVarn_FRM_Tesk1 and the screens it stacks.
namespace window {
inline constexpr char kWindow[] = "TVarn_FRM_Tesk1";
inline constexpr char kContent[] = "WindowContent";
inline constexpr char kScrollArea[] = "WindowScrollArea";
inline constexpr char kSpareScreen[] = "ComFormLayer";
inline constexpr char kUndoPilesAction[] = "act_UndoPiles";  // Ctrl+Z on every screen
inline constexpr char kRedoPilesAction[] = "act_RedoPiles";
// The progress of the window's long work (a report, the books' PDF, an import, a project).
inline constexpr char kProgressDialog[] = "dlg_Progress";
inline constexpr char kProgressBar[] = "pb_Work";
inline constexpr char kStopWorkButton[] = "cbt_StopWork";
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
inline constexpr char kMethodLine[] = "lb_MethodLine";  // JGJ 94-2008 beside the results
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
// This is the text of kLayerGrid with _frozen appended, written out by hand. If the grid's name
// changes, change this one too. An exact search for either does not find the other, but a pattern
// on StringGrid_KC1 finds both.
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
// The button, the file dialog and the message of this export share the stem ExportCsv under the
// prefixes cbt_, dlg_ and msg_. The optimization screen's button has another string, cbt_YHcsv,
// though its constant is also called kCsvButton.
inline constexpr char kCsvDialog[] = "dlg_ExportCsv";  // the file dialog of "CSV"
inline constexpr char kCsvMessage[] = "msg_ExportCsv";
}  // namespace viewer

// The optimization screen YouHuaFormLayer.
namespace optimize {
inline constexpr char kScreen[] = "YouHuaFormLayer";
inline constexpr char kTitle[] = "lb_youhuabiaoti";
inline constexpr char kCsvButton[] = "cbt_YHcsv";
inline constexpr char kChartButton[] = "cbt_YHchart";
inline constexpr char kRangeGrid[] = "Grid1_Youhuaxuanxiang";
inline constexpr char kFullTable[] = "Grid2_Youhuajieguo";
inline constexpr char kFilteredTable[] = "Grid3_Youhuasaixuan";
// OptimizeScreen gives this name to the model that holds the whole list, not to the one the table
// view shows. After a long list arrives the two differ for a while: with 600,000 rows this object
// counts 600,000 while the view's model starts at 250,000. A test that waits for the view has to
// ask the view's own model.
inline constexpr char kFullRows[] = "Grid2_Youhuajieguo_rows";       // the full list's model
inline constexpr char kFilteredRows[] = "Grid3_Youhuasaixuan_rows";  // the filtered list's model
inline constexpr char kProgressBar[] = "pb_YH_jingdu";
inline constexpr char kHintLabel[] = "lb_huzhu";
inline constexpr char kExpandButton[] = "cbt_zhangkai";
inline constexpr char kComputeButton[] = "cbt_YHcompute";
inline constexpr char kFilterButton[] = "cbt_YHsaixuan";
inline constexpr char kSaveButton[] = "cbt_YHsave";
inline constexpr char kReturnButton[] = "cbt_YHfanhui";
inline constexpr char kStatusLine[] = "lb_YHxingxi";
// Set before the dialog runs its own event loop, so the dialog can be found while it is open. It
// lives on the stack of the function that asks for the path and is gone when that returns.
inline constexpr char kCsvFileDialog[] = "csvFileDialog";  // the file dialog of "导出CSV"
}  // namespace optimize

// The capacity curves ChartLayer.
namespace chart {
inline constexpr char kScreen[] = "ChartLayer";
inline constexpr char kTitle[] = "lb_ChartTitle";
inline constexpr char kChartView[] = "ChartView";
inline constexpr char kMarkerLabel[] = "lb_ChartMarker";
inline constexpr char kExitButton[] = "cbt_ChartExit";
inline constexpr char kSwitchButton[] = "cbt_ChartSwitch";
inline constexpr char kExportButton[] = "cbt_ChartExport";
// The name does not tell which chart opened the dialog; the scatter table below has no entry of
// its own for it.
inline constexpr char kExportDialog[] = "ChartExportDialog";  // the file dialog of "导出", both charts
}  // namespace chart

// The scatter of the candidates YHchartLayer.
namespace scatter {
inline constexpr char kScreen[] = "YHchartLayer";
inline constexpr char kTitle[] = "lb_YHchartTitle";
inline constexpr char kChartView[] = "YHchartView";
inline constexpr char kCountLabel[] = "lb_YHchartCount";
inline constexpr char kExitButton[] = "cbt_YHchartExit";
inline constexpr char kExportButton[] = "cbt_YHchartExport";
}  // namespace scatter

// The soil layers and checks ChecksLayer.
namespace checks {
inline constexpr char kScreen[] = "ChecksLayer";
inline constexpr char kTitle[] = "lb_ChecksTitle";
inline constexpr char kSoilGroup[] = "gpb_Soil";
inline constexpr char kSoilSwitch[] = "ckb_Soil";
inline constexpr char kSoilGrid[] = "StringGrid_Soil";
inline constexpr char kSoilDerivedLabel[] = "lb_SoilDerived";
inline constexpr char kLoadGroup[] = "gpb_Load";
inline constexpr char kNkLabel[] = "lb_Nk";
inline constexpr char kNkEdit[] = "edt_Nk";
inline constexpr char kNkMaxLabel[] = "lb_NkMax";
inline constexpr char kNkMaxEdit[] = "edt_NkMax";
inline constexpr char kBodyGroup[] = "gpb_Body";
inline constexpr char kNLabel[] = "lb_N";
inline constexpr char kNEdit[] = "edt_N";
inline constexpr char kConcreteLabel[] = "lb_Concrete";
inline constexpr char kConcreteList[] = "cbb_Concrete";
inline constexpr char kFcLabel[] = "lb_Fc";
inline constexpr char kPsiCLabel[] = "lb_PsiC";
inline constexpr char kPsiCList[] = "cbb_PsiC";
inline constexpr char kPsiCEdit[] = "edt_PsiC";
inline constexpr char kSpiralSwitch[] = "ckb_Spiral";
inline constexpr char kAsLabel[] = "lb_As";
inline constexpr char kAsEdit[] = "edt_As";
inline constexpr char kSteelLabel[] = "lb_Steel";
inline constexpr char kSteelList[] = "cbb_Steel";
inline constexpr char kFyLabel[] = "lb_Fy";
inline constexpr char kBucklingSwitch[] = "ckb_Buckling";
inline constexpr char kInclinedRockSwitch[] = "ckb_InclinedRock";
inline constexpr char kResultGroup[] = "gpb_ChecksResult";
inline constexpr char kQssLabel[] = "lb_Qss";
inline constexpr char kQssField[] = "edt_Qss";
inline constexpr char kQuLabel[] = "lb_ChecksQu";
inline constexpr char kQuField[] = "edt_ChecksQu";
inline constexpr char kRaLabel[] = "lb_ChecksRa";
inline constexpr char kRaField[] = "edt_ChecksRa";
inline constexpr char kBodyCapacityLabel[] = "lb_BodyCapacity";
inline constexpr char kBodyCapacityField[] = "edt_BodyCapacity";
inline constexpr char kNkRatioLabel[] = "lb_NkRatio";
inline constexpr char kNkRatioField[] = "edt_NkRatio";
inline constexpr char kNkMaxRatioLabel[] = "lb_NkMaxRatio";
inline constexpr char kNkMaxRatioField[] = "edt_NkMaxRatio";
inline constexpr char kNRatioLabel[] = "lb_NRatio";
inline constexpr char kNRatioField[] = "edt_NRatio";
inline constexpr char kBodyFormulaLabel[] = "lb_BodyFormula";
inline constexpr char kGoverningLabel[] = "lb_Governing";
inline constexpr char kExitButton[] = "cbt_ChecksExit";
inline constexpr char kHintLine[] = "lb_ChecksHint";
inline constexpr char kStatusLine[] = "lb_ChecksStatus";
inline constexpr char kMethodLabel[] = "lb_Method";
inline constexpr char kMethodList[] = "cbb_Method";  // 采用
inline constexpr char kProcessLabel[] = "lb_PileProcess";
inline constexpr char kProcessList[] = "cbb_PileProcess";  // 成桩工艺
inline constexpr char kMethodNote[] = "lb_MethodNote";
}  // namespace checks

// The pile list PileListLayer and its dialogs.
namespace piles {
inline constexpr char kScreen[] = "PileListLayer";
inline constexpr char kTitle[] = "lb_Piles";
inline constexpr char kPileTable[] = "lst_Piles";
inline constexpr char kOpenButton[] = "cbt_PileOpen";
inline constexpr char kRenameButton[] = "cbt_PileRename";
inline constexpr char kCopyButton[] = "cbt_PileCopy";
inline constexpr char kDeleteButton[] = "cbt_PileDelete";
inline constexpr char kUpButton[] = "cbt_PileUp";
inline constexpr char kDownButton[] = "cbt_PileDown";
inline constexpr char kImportButton[] = "cbt_PileImport";
inline constexpr char kNewButton[] = "cbt_PileNew";
inline constexpr char kExitButton[] = "cbt_PilesExit";
inline constexpr char kBooksButton[] = "cbt_PileBooks";
inline constexpr char kRenameDialog[] = "dlg_RenamePile";
inline constexpr char kRenameMessage[] = "msg_RenamePile";
inline constexpr char kDeleteMessage[] = "msg_DeletePiles";
inline constexpr char kImportDialog[] = "dlg_ImportPiles";
inline constexpr char kImportMessage[] = "msg_ImportPiles";
inline constexpr char kGroundButton[] = "cbt_Ground";    // "钻孔": the screen GroundLayer
inline constexpr char kPlaceButton[] = "cbt_PilePlace";  // "布置": dlg_Placement
inline constexpr char kDesignButton[] = "cbt_Design";    // "设计": the screen DesignLayer
inline constexpr char kPlacementMessage[] = "msg_Placement";
// 导入 of piles whose names the list has: replace them in place, or skip them.
inline constexpr char kSameNamesMessage[] = "msg_ImportSameNames";
inline constexpr char kReplaceButton[] = "cbt_ImportReplace";
inline constexpr char kSkipButton[] = "cbt_ImportSkip";
}  // namespace piles

// The screen DesignLayer "按荷载设计".
namespace design {
inline constexpr char kScreen[] = "DesignLayer";
inline constexpr char kTitle[] = "lb_Design";
inline constexpr char kDiametersLabel[] = "lb_Diameters";
inline constexpr char kDiametersEdit[] = "edt_Diameters";
inline constexpr char kKeepSizeSwitch[] = "ckb_KeepSize";
inline constexpr char kStepLabel[] = "lb_SocketStep";
inline constexpr char kStepEdit[] = "edt_SocketStep";
inline constexpr char kMaximumLabel[] = "lb_SocketMax";
inline constexpr char kMaximumEdit[] = "edt_SocketMax";
inline constexpr char kCostConcreteLabel[] = "lb_CostConcrete";
inline constexpr char kCostConcreteEdit[] = "edt_CostConcrete";
inline constexpr char kCostRockLabel[] = "lb_CostRock";
inline constexpr char kCostRockEdit[] = "edt_CostRock";
inline constexpr char kCostFormula[] = "lb_CostFormula";
inline constexpr char kMinimumNote[] = "lb_SocketMinimum";
inline constexpr char kRunButton[] = "cbt_DesignRun";
inline constexpr char kProgressBar[] = "pb_Design";
inline constexpr char kDesignTable[] = "StringGrid_Design";
inline constexpr char kAlternativesTitle[] = "lb_DesignAlternatives";
inline constexpr char kAlternativesTable[] = "StringGrid_DesignAlternatives";
inline constexpr char kApplyButton[] = "cbt_DesignApply";
inline constexpr char kExitButton[] = "cbt_DesignExit";
inline constexpr char kStatusLine[] = "lb_DesignStatus";
}  // namespace design

// The screen GroundLayer "地层与钻孔".
namespace ground {
inline constexpr char kScreen[] = "GroundLayer";
inline constexpr char kTitle[] = "lb_Ground";
inline constexpr char kStrataLabel[] = "lb_Strata";
inline constexpr char kStrataGrid[] = "StringGrid_Strata";
inline constexpr char kAddStratumButton[] = "cbt_StratumAdd";
inline constexpr char kCopyStratumButton[] = "cbt_StratumCopy";
inline constexpr char kDeleteStratumButton[] = "cbt_StratumDelete";
inline constexpr char kImportStrataButton[] = "cbt_StrataImport";
inline constexpr char kBoreholesLabel[] = "lb_Boreholes";
inline constexpr char kBoreholeList[] = "lst_Boreholes";
inline constexpr char kNameLabel[] = "lb_BoreholeName";
inline constexpr char kNameEdit[] = "edt_BoreholeName";
inline constexpr char kGroundLevelLabel[] = "lb_GroundLevel";
inline constexpr char kGroundLevelEdit[] = "edt_GroundLevel";
inline constexpr char kXLabel[] = "lb_BoreholeX";
inline constexpr char kXEdit[] = "edt_BoreholeX";
inline constexpr char kYLabel[] = "lb_BoreholeY";
inline constexpr char kYEdit[] = "edt_BoreholeY";
inline constexpr char kBoreholeStrataGrid[] = "StringGrid_BoreholeStrata";
inline constexpr char kAddLayerButton[] = "cbt_BoreholeStratumAdd";
inline constexpr char kDeleteLayerButton[] = "cbt_BoreholeStratumDelete";
inline constexpr char kAddBoreholeButton[] = "cbt_BoreholeAdd";
inline constexpr char kCopyBoreholeButton[] = "cbt_BoreholeCopy";
inline constexpr char kDeleteBoreholeButton[] = "cbt_BoreholeDelete";
inline constexpr char kImportBoreholesButton[] = "cbt_BoreholeImport";
inline constexpr char kStatusLine[] = "lb_GroundStatus";
inline constexpr char kExitButton[] = "cbt_GroundExit";
inline constexpr char kImportDialog[] = "dlg_ImportGround";
}  // namespace ground

// The placement editor dlg_Placement of the pile list.
namespace placement {
inline constexpr char kDialog[] = "dlg_Placement";
inline constexpr char kBoreholesLabel[] = "lb_PlaceBoreholes";
inline constexpr char kBoreholesEdit[] = "edt_PlaceBoreholes";
inline constexpr char kTopLabel[] = "lb_PlaceTop";
inline constexpr char kTopEdit[] = "edt_PlaceTop";
inline constexpr char kBySocket[] = "rb_PlaceBySocket";
inline constexpr char kBearingList[] = "cbb_PlaceBearing";
inline constexpr char kSocketLabel[] = "lb_PlaceSocket";
inline constexpr char kSocketEdit[] = "edt_PlaceSocket";
inline constexpr char kByTip[] = "rb_PlaceByTip";
inline constexpr char kTipEdit[] = "edt_PlaceTip";
inline constexpr char kStatusLine[] = "lb_PlaceStatus";
inline constexpr char kOkButton[] = "cbt_PlaceOk";
inline constexpr char kRemoveButton[] = "cbt_PlaceRemove";
inline constexpr char kCancelButton[] = "cbt_PlaceCancel";
}  // namespace placement

// The report dialog dlg_Report ("计算书") and its file dialog, progress and message.
namespace reportdialog {
inline constexpr char kDialog[] = "dlg_Report";
inline constexpr char kAllPilesButton[] = "rb_ReportAll";
inline constexpr char kPickedPilesButton[] = "rb_ReportPicked";
inline constexpr char kPileList[] = "lst_ReportPiles";
inline constexpr char kPdfButton[] = "rb_ReportPdf";
inline constexpr char kWordButton[] = "rb_ReportWord";
inline constexpr char kPrintButton[] = "rb_ReportPrint";
inline constexpr char kFileEdit[] = "edt_ReportFile";
inline constexpr char kBrowseButton[] = "cbt_ReportBrowse";
inline constexpr char kWriteButton[] = "cbt_ReportWrite";
inline constexpr char kCancelButton[] = "cbt_ReportCancel";
inline constexpr char kFileDialog[] = "dlg_ReportFile";
inline constexpr char kMessage[] = "msg_Report";
inline constexpr char kReplaceQuestion[] = "msg_ReportReplace";
}  // namespace reportdialog

// The project information dialog dlg_ProjectInfo (its fields named by ProjectInfoFields()),
// and the dialogs of "PDF" and "打印".
namespace projectinfo {
inline constexpr char kDialog[] = "dlg_ProjectInfo";
inline constexpr char kButtons[] = "bbx_ProjectInfo";
// This dialog and the preview are listed here, while the buttons they belong to, cbt_ExportPdf and
// cbt_Print, stand in the viewer's table.
inline constexpr char kPdfDialog[] = "dlg_ExportPdf";
inline constexpr char kPdfMessage[] = "msg_ExportPdf";
inline constexpr char kPrintPreview[] = "dlg_PrintPreview";
}  // namespace projectinfo

// The project file: "文件" in the main screen's title row, its menu, shortcuts and dialogs.
namespace project {
inline constexpr char kController[] = "ProjectController";
inline constexpr char kFileButton[] = "cbt_Project";
inline constexpr char kMenu[] = "mnu_Project";
inline constexpr char kNewAction[] = "act_NewProject";
inline constexpr char kOpenAction[] = "act_OpenProject";
inline constexpr char kSaveAction[] = "act_SaveProject";
inline constexpr char kSaveAsAction[] = "act_SaveProjectAs";
// Incomplete by itself, so an exact search for it finds nothing. The number is appended without a
// separator and starts at 1: the second recent project is act_RecentProject2.
inline constexpr char kRecentActionPrefix[] =
    "act_RecentProject";  // followed by 1, 2, ...: the recent projects
inline constexpr char kProjectInfoAction[] = "act_ProjectInfo";
inline constexpr char kRecoverAction[] = "act_Recover";
inline constexpr char kSaveDialog[] = "dlg_SaveProject";
inline constexpr char kOpenDialog[] = "dlg_OpenProject";
inline constexpr char kAskToSaveMessage[] = "msg_AskToSave";
}  // namespace project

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
// The two pairs are built opposite ways. For the web the caption carries the extra ending,
// lb_wangzhilb beside the link lb_wangzhi; for mail it is the link, lb_lianxiUr beside the caption
// lb_lianxi. A swap is easy to miss, since both strings exist.
inline constexpr char kWebLabel[] = "lb_wangzhilb";
inline constexpr char kWebLink[] = "lb_wangzhi";
inline constexpr char kUpdateButton[] = "cbt_update";
inline constexpr char kMailLabel[] = "lb_lianxi";
inline constexpr char kMailLink[] = "lb_lianxiUr";
inline constexpr char kPicture[] = "img_erweima";
}  // namespace about

}  // namespace ormolan::objectnames
