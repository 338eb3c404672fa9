// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

namespace Clipnest
{

struct ClipboardItem;

/// The three layouts of a clip list, in their stored order.
enum class ListDisplay
{
    /// One column, rows sized per clip: the side window at the left or right edge.
    vertical,
    /// One row of square cells: the side window at the top or bottom edge.
    horizontal,
    /// Wrapping rows of square cells: the main window.
    grid,
};

/// The fixed sizes of the clip list, its cells and its previews, in device-independent pixels.
namespace LayoutMetrics
{

inline constexpr int itemWidth = 260;
inline constexpr int cellPadding = 8;
inline constexpr int cellInset = 8;
inline constexpr int headerHeight = 20;
inline constexpr int footerHeight = 20;
inline constexpr int appIconSize = 22;
inline constexpr int sidebarWidth = 250;
/// The gap between cells and between a list's edge and its first cell.
inline constexpr int spacing = 8;
inline constexpr int edgeInset = 16;
inline constexpr int cornerRadius = 12;

inline constexpr QSize detailPopoverSize{400, 540};
inline constexpr QSize plainPreviewSize{500, 600};
inline constexpr QSize imagePreviewSize{800, 600};
inline constexpr QSize linkPreviewSize{500, 736};
inline constexpr QSize filePreviewSize{500, 600};
inline constexpr QSize pdfPreviewSize{700, 800};
inline constexpr QSize editWindowSize{480, 600};
inline constexpr QSize howToWindowSize{500, 700};

/// What the content of a square cell has: 228 × 204.
inline constexpr QSize cellContentSize{itemWidth - 2 * cellInset - 2 * cellPadding,
                                       itemWidth - headerHeight - footerHeight - 2 * cellPadding};

/// The size of the visual preview of a clip, by its content.
QSize previewSize(const ClipboardItem& item);

} // namespace LayoutMetrics

} // namespace Clipnest
