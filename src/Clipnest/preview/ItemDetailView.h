// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/preview/PreviewServices.h"
#include "Clipnest/preview/TextStatistics.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Clipnest
{

class ItemDetailViewModel;

/// The detail sheet of one clip: its name to give or change, when it was copied and from which application, its
/// kind, and a section by kind (the text's counts; a file's, a picture's or raw data's size; nothing for several
/// files). "Save" writes a changed name and asks for the sheet to close, as Escape does; closing otherwise writes
/// nothing. Main thread only.
class ItemDetailView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize contentSize{400, 540};

    ItemDetailView(const ClipboardItem& item, const PreviewServices& services, QWidget* parent = nullptr);
    ~ItemDetailView() override;

    ItemDetailViewModel& viewModel() const { return *m_vm; }
    QLineEdit* nameField() const { return m_name; }
    QPushButton* saveButton() const { return m_save; }
    /// The text statistics shown; all 0 until counted, and for kinds without them.
    const TextStatistics::Count& count() const { return m_count; }
    /// The value of the content section's size row; empty without one.
    QString sizeText() const;
    /// Whether the kind has a content section.
    bool hasContentSection() const { return m_hasContent; }

signals:
    /// Saved or escaped: whatever shows the sheet is to close it.
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addHeader(QVBoxLayout* layout, const QString& text);
    void addRow(QVBoxLayout* layout, const QString& symbol, const QString& label, QWidget* value);
    QLabel* valueLabel(const QString& text);
    void addContentSection(QVBoxLayout* layout);
    void showCount();
    void save();

    ClipboardItem m_item;
    PreviewServices m_services;
    ItemDetailViewModel* m_vm;
    QLineEdit* m_name;
    QPushButton* m_save;
    TextStatistics::Count m_count;
    std::array<QLabel*, 4> m_countLabels{};
    QLabel* m_size = nullptr;
    bool m_hasContent = false;
};

} // namespace Clipnest
