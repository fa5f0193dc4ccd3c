# Barcodes through libzint (no pkg-config file in Debian's package).
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
target_include_directories(kavanto_engine_reports PRIVATE ${ZINT_INCLUDE_DIR})
target_link_libraries(kavanto_engine_reports PRIVATE ${ZINT_LIBRARY})

# The default templates, copied into the data folder when missing (ReportTemplateInstaller).
set(REPORT_TEMPLATES
  templates/XSDJ.chm templates/XSTHDJ.chm templates/CGDJ.chm templates/CGTHDJ.chm
  templates/xsbb.chm templates/xsthbb.chm templates/cgbb.chm templates/cgthbb.chm
  templates/kcck.chm templates/splr.chm templates/splrcb.chm
  templates/KHLR.chm templates/YGLR.chm templates/KHQK.chm templates/GHSQK.chm)
qt_add_resources(kavanto_engine_reports report_templates PREFIX /reports FILES ${REPORT_TEMPLATES})
