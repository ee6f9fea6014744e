// The live panoramic preview: its geometry and the strips that fill it from
// the right edge towards the left as the unit delivers its columns.
#pragma once

namespace planmecahost {

struct PreviewGeometry {
    int width, height; // the preview area, at least 1 each
    int step;          // image pixels per preview pixel
};

// The area keeps its width; its height follows the image's proportions.
// A zero image size gives a failed preparation before this is reached.
PreviewGeometry PreviewFor(int area_width, int image_width, int image_height);

struct Strip {
    int preview_columns = 0; // m, a multiple of 4; 0 when nothing is drawn yet
    int first_column = 0;    // the image column the strip starts at
};

// What the columns received so far give: `taken` image columns are drawn;
// whole preview columns gather until there are 4 or more.
class StripPlanner {
  public:
    StripPlanner(int step, int area_right) : step_(step), x_(area_right) {}
    Strip Next(int columns);
    // Where the last strip is drawn (its left edge in the area's coordinates).
    int x() const { return x_; }
    int taken() const { return taken_; }

  private:
    int step_;
    int x_;
    int taken_ = 0;
};

} // namespace planmecahost
