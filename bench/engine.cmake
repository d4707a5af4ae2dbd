# Engine operations: curves, GOST forces, load-mode compression chain.
corvane_add_bench(corvane_engine_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/EngineBench.cpp LIBS corvane_engine)
