// The generated textures in assets/textures: ground textures that repeat without a seam,
// icons on a transparent ground, the mode pictures.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const std::string kTextures = std::string(HAULAGE_GAME_ASSETS) + "/textures/";

struct Image {
  int w = 0, h = 0, channels = 0;
  unsigned char* px = nullptr;
  Image(const std::string& file, int want) {
    px = stbi_load(file.c_str(), &w, &h, &channels, want);
    channels = want;
  }
  ~Image() { stbi_image_free(px); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  int at(int x, int y, int c) const { return px[(size_t(y) * w + x) * channels + c]; }
};

// Mean difference between column a and column b (or rows, when `rows`).
double lineDifference(const Image& img, int a, int b, bool rows) {
  double sum = 0;
  int n = rows ? img.w : img.h;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c)
      sum += std::abs(rows ? img.at(i, a, c) - img.at(i, b, c) : img.at(a, i, c) - img.at(b, i, c));
  return sum / (n * 3);
}

}  // namespace

// Across the wrap from the last line to the first, a texture changes no more than between two
// neighbouring lines inside it: no seam where it repeats.
TEST(TextureFiles, GroundTexturesRepeatWithoutASeam) {
  for (const char* name : {"asphalt", "asphalt_plain", "grass", "grass_snow", "sand", "sand_snow", "gravel", "concrete", "dirt"}) {
    SCOPED_TRACE(name);
    Image img(kTextures + name + ".png", 3);
    ASSERT_NE(img.px, nullptr);
    EXPECT_EQ(img.w, 512);
    EXPECT_EQ(img.h, 512);
    for (bool rows : {false, true}) {
      double inside = (lineDifference(img, 100, 101, rows) + lineDifference(img, 300, 301, rows)) / 2;
      EXPECT_LE(lineDifference(img, 511, 0, rows), inside * 2 + 2) << (rows ? "rows" : "columns");
    }
  }
}

TEST(TextureFiles, IconsStandOnATransparentGroundAndPicturesLoad) {
  for (const char* name : {"pause", "lights", "camera", "sky", "coin", "padlock", "timer"}) {
    SCOPED_TRACE(name);
    Image img(kTextures + "icons/" + name + ".png", 4);
    ASSERT_NE(img.px, nullptr);
    EXPECT_EQ(img.w, 128);
    EXPECT_EQ(img.at(0, 0, 3), 0) << "a transparent corner";
    EXPECT_GT(img.at(64, 64, 3) + img.at(40, 64, 3) + img.at(64, 40, 3), 0) << "something drawn in the middle";
  }
  for (const char* name : {"mode_cargo", "mode_heavy", "mode_oil"}) {
    Image img(kTextures + "pictures/" + name + ".png", 3);
    ASSERT_NE(img.px, nullptr) << name;
    EXPECT_EQ(img.w, 512) << name;
    EXPECT_EQ(img.h, 320) << name;
  }
}
