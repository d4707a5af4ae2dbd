# Report PDF writer: time per page including JPEG encoding, peak memory of a 20-page report.
if(TARGET corvane_report)
  corvane_add_bench(report_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp LIBS corvane_report)
endif()
