# Precompiled headers: the heavy library headers that most files of a target include (Qt, QCoro,
# nlohmann, GoogleTest) are parsed once per target instead of once per file. Each target gets its
# own (the compile flags of libraries and executables differ, and a header precompiled with other
# flags would be refused).
#
# They are only a speed-up, on in the test command's build alone: every file still includes what
# it uses, and the default build (program, tests and benchmarks) is made without them, so a
# missing include fails there.
option(MOVIK_PRECOMPILED_HEADERS "Precompile the library headers of the larger targets" OFF)

set(MOVIK_PCH_CORE
  <QDateTime> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer>
  <QCoroTask>
  <algorithm> <exception> <functional> <memory> <optional> <utility> <vector>)
set(MOVIK_PCH_DATA ${MOVIK_PCH_CORE}
  <QCoroFuture> <QNetworkAccessManager> <QNetworkReply> <QtConcurrent> <nlohmann/json.hpp>)
set(MOVIK_PCH_WIDGETS ${MOVIK_PCH_CORE}
  <QAbstractButton> <QApplication> <QComboBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
  <QPainter> <QScrollArea> <QScrollBar> <QVBoxLayout> <QWidget>)
set(MOVIK_PCH_TESTS ${MOVIK_PCH_WIDGETS}
  <QCoroFuture> <QNetworkAccessManager> <QNetworkReply> <QSignalSpy> <QTemporaryDir> <QTest>
  <nlohmann/json.hpp> <gtest/gtest.h>)

# movik_precompile(target CORE|DATA|WIDGETS|TESTS)
function(movik_precompile target set)
  if(MOVIK_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${MOVIK_PCH_${set}})
  endif()
endfunction()
