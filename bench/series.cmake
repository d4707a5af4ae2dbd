# A 10000-trial series from the window against the same series through the shared flow.
if(TARGET corvane_window)
  corvane_add_bench(series_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/SeriesBench.cpp LIBS corvane_window Qt6::Test)
endif()
