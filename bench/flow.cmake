# Speed of one calculation and of a 10000-trial series, through the shared calculation flow.
corvane_add_bench(FlowBench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FlowBench.cpp LIBS corvane_automation corvane_engine)
target_include_directories(FlowBench PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine)
