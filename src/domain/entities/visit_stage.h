#pragma once

#include <QString>

#include <array>

// Where a booking or visit stands. The order is the display order of every list of stages.
enum class VisitStage { booked, waiting, consulting, treating, billing, completed, cancelled };

inline constexpr std::array<VisitStage, 7> kVisitStages{
    VisitStage::booked,  VisitStage::waiting,   VisitStage::consulting, VisitStage::treating,
    VisitStage::billing, VisitStage::completed, VisitStage::cancelled};

// The display label of a stage ("待到店", ...). Every page takes the text from here.
QString label(VisitStage stage);

// Completed and cancelled visits are closed.
constexpr bool isClosed(VisitStage stage) noexcept {
    return stage == VisitStage::completed || stage == VisitStage::cancelled;
}
