#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace launcher {

// TSetupInit, the start-up progress form: white, Tahoma 8 point, client area 385 x 89, without
// border icons; a small picture "Image1", the text "Label1" and the bar "ProgressBar". When shown
// it takes its caption from message 23 and its text from message 24.
class TSetupInit : public QWidget {
public:
    TSetupInit();

    QLabel* image() const { return image_; }
    QLabel* label() const { return label_; }
    QProgressBar* progressBar() const { return progressBar_; }

    // The bar from minimum to maximum at a position kept inside that range. An empty range shows
    // an empty bar.
    void setProgress(int minimum, int maximum, int position);
    // One step further, stopping at the maximum.
    void stepProgress();
    int progressPosition() const { return position_; }
    int progressMaximum() const { return maximum_; }

protected:
    void showEvent(QShowEvent* event) override;
    // The form goes away with the start-up, not at the user's request.
    void closeEvent(QCloseEvent* event) override;

private:
    void updateBar();

    QLabel* image_;
    QLabel* label_;
    QProgressBar* progressBar_;
    int minimum_ = 0, maximum_ = 100, position_ = 0;
};

}  // namespace launcher
