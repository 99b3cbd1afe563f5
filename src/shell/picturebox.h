#pragma once

#include <QBrush>
#include <QSvgRenderer>
#include <QWidget>

namespace orvelo {

// A picture from the resources, drawn sharp at any scale: fitted into the box with its
// proportions kept, or stretched when the picture is made to be stretched.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Keep, Stretch };

    explicit PictureBox(const QString &resource, QWidget *parent = nullptr, Fit fit = Fit::Keep);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
    Fit m_fit;
};

// Paints the picture behind the widget's children, covering the whole widget and cropping
// what does not fit, so a background keeps its proportions at any window size. A picture
// that cannot be read leaves `fallback` there instead.
void setBackgroundPicture(QWidget *widget, const QString &resource, const QBrush &fallback = {});

} // namespace orvelo
