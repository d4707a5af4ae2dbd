# What the stack page adds to a calculation (the plan and its painting), and the text form of
# the report with its drawings.
if(TARGET corvane_report)
  corvane_add_bench(drawing_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/DrawingBench.cpp LIBS corvane_report corvane_gost)
  target_include_directories(drawing_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine)
endif()
