# Two precompiled headers for the whole tree, built once: one for the libraries and the
# app, one for the tests (with GoogleTest). Every target reuses one of them instead of
# compiling its own, which would cost a full Qt header parse per target.
#
# A target reusing a header must compile with the same options; the holder targets link
# every Qt module the tree uses, so their definitions cover every user.
set(HC_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>
  <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QObject>
  <QtCore/QPointer> <QtCore/QDateTime> <QtCore/QHash> <QtCore/QMap>
  <QtWidgets/QWidget>
  <functional> <memory> <vector> <string> <map> <optional>)

set(HC_PCH_QT Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)

file(WRITE "${CMAKE_BINARY_DIR}/pch/pch.cpp" "// holds the precompiled header\n")

add_library(hc_pch STATIC "${CMAKE_BINARY_DIR}/pch/pch.cpp")
target_link_libraries(hc_pch PUBLIC ${HC_PCH_QT})
target_precompile_headers(hc_pch PRIVATE ${HC_PCH_HEADERS})

add_library(hc_pch_tests STATIC "${CMAKE_BINARY_DIR}/pch/pch.cpp")
target_link_libraries(hc_pch_tests PUBLIC ${HC_PCH_QT} GTest::gtest GTest::gmock)
target_precompile_headers(hc_pch_tests PRIVATE ${HC_PCH_HEADERS} <gtest/gtest.h>)

# hc_use_pch(<target> <holder>): reuse the holder's precompiled header. The target gets
# the holder's Qt definitions too, so both compile alike.
function(hc_use_pch target holder)
  target_precompile_headers(${target} REUSE_FROM ${holder})
  target_link_libraries(${target} PRIVATE ${HC_PCH_QT})
  if(holder STREQUAL "hc_pch_tests")
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
