#pragma once
#include <QWidget>

#include <string_view>

class QLabel;

namespace launcher {

// TSetupSplash, the splash form: no border, as large as its one picture "Image" at 0,0.
class TSetupSplash : public QWidget {
public:
    TSetupSplash();

    // Shows the picture held in a file's bytes (a BMP, or any format Qt reads) and sizes the form
    // to it; false when the bytes are no readable picture.
    bool loadPicture(std::string_view bytes);
    QLabel* image() const { return image_; }

private:
    QLabel* image_;
};

}  // namespace launcher
