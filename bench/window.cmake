# Main window: time from creation to the first paint, and from a "Расчёт" click to the drawn list.
if(TARGET corvane_window)
  corvane_add_bench(window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowBench.cpp LIBS corvane_window Qt6::Test)
endif()
