// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// An icon theme of one fixed-size folder in a temporary directory. Once made current, it is the application's
/// icon theme until it ends; the theme and search paths from before come back then, also when a check returned
/// early.
class IconThemeFolder
{
public:
    IconThemeFolder(const QString& name, int size, const QString& context)
        : m_name(name), m_folder(QString::number(size) + u'x' + QString::number(size) + u'/' + context)
    {
        QFile index(m_root.filePath(name + u"/index.theme"));
        m_valid = m_root.isValid() && QDir().mkpath(m_root.filePath(name + u'/' + m_folder)) &&
                  index.open(QIODevice::WriteOnly) &&
                  index.write(QStringLiteral("[Icon Theme]\nName=%1\nDirectories=%2\n\n[%2]\nSize=%3\nType=Fixed\n")
                                  .arg(name, m_folder, QString::number(size))
                                  .toUtf8()) > 0;
    }
    IconThemeFolder(const IconThemeFolder&) = delete;
    IconThemeFolder& operator=(const IconThemeFolder&) = delete;
    ~IconThemeFolder()
    {
        if (m_current) {
            QIcon::setThemeSearchPaths(m_paths);
            QIcon::setThemeName(m_theme);
        }
    }

    bool isValid() const { return m_valid; }
    /// Writes `image` as the theme's icon `iconName`; whether it was written.
    bool add(const QString& iconName, const QImage& image) const
    {
        return image.save(m_root.filePath(m_name + u'/' + m_folder + u'/' + iconName + u".png"));
    }
    void makeCurrent()
    {
        if (!m_current) {
            m_paths = QIcon::themeSearchPaths();
            m_theme = QIcon::themeName();
            m_current = true;
        }
        QIcon::setThemeSearchPaths({m_root.path()});
        QIcon::setThemeName(m_name);
    }

private:
    QTemporaryDir m_root;
    QString m_name;
    QString m_folder;
    bool m_valid = false;
    bool m_current = false;
    QStringList m_paths;
    QString m_theme;
};
