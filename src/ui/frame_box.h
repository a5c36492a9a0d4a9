#pragma once
// A frame: an etched rectangle with a caption in its top edge, grouping the rows of one topic.
// Unlike a group box it keeps the caption's font and colour to itself, so the controls inside
// keep theirs.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace orvella::ui {

class FrameBox : public QWidget {
    Q_OBJECT
public:
    FrameBox(const QString& caption, QFont captionFont, QColor captionColor,
             QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QFont m_captionFont;
    QColor m_captionColor;
};

}  // namespace orvella::ui
