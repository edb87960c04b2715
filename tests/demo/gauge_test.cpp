// The demo's gauge: its four triangles from gauge.png, the bar's bands and
// lengths, and a gauge whose image is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <string>

#include "demo/Gauge.h"
#include "report_capture.h"

namespace {

// Runs the test in a folder of its choice: the gauge reads "gauge.png" from
// the current one.
class InFolder {
public:
  explicit InFolder(const std::string& folder) {
    char old[PATH_MAX];
    if (getcwd(old, sizeof old)) m_old = old;
    ok = chdir(folder.c_str()) == 0;
  }
  ~InFolder() {
    if (!m_old.empty() && chdir(m_old.c_str()) != 0) ADD_FAILURE() << "cannot go back";
  }
  bool ok = false;

private:
  std::string m_old;
};

struct Corner {
  double x, y, s, t;
};

// Triangle tri of the mesh holds these three corners (z 0).
void expectTriangle(const zv_MeshTexture& mesh, int tri, const Corner (&corners)[3]) {
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE("triangle " + std::to_string(tri) + " corner " + std::to_string(v));
    const zv_Vector p = mesh.getVertexPos(tri, v);
    const zv_UVCoord uv = mesh.getTextureCoord(tri, v);
    EXPECT_DOUBLE_EQ(p.x, corners[v].x);
    EXPECT_DOUBLE_EQ(p.y, corners[v].y);
    EXPECT_DOUBLE_EQ(p.z, 0);
    EXPECT_FLOAT_EQ(uv.s, static_cast<float>(corners[v].s));
    EXPECT_FLOAT_EQ(uv.t, static_cast<float>(corners[v].t));
  }
}

TEST(Gauge, ShowsABackgroundStripAndABarOfOneBand) {
  InFolder folder(ZV_TEST_SOURCE_DIR "/../src/demo");
  ASSERT_TRUE(folder.ok);
  Gauge gauge;
  ASSERT_DOUBLE_EQ(gauge.fullWidth, 512);
  EXPECT_DOUBLE_EQ(gauge.value, 512);
  EXPECT_EQ(gauge.sprite.getShape(), &gauge.meshTexture);
  EXPECT_EQ(gauge.meshTexture.getImage(), gauge.sprite.texture.getImage());
  ASSERT_EQ(gauge.meshTexture.getTriNum(), 4);
  // Band 3 (t 0.5 to 0.625) behind, band 0 (t 0.875 to 1) over it.
  expectTriangle(gauge.meshTexture, 0, {{0, 0, 0, 0.625}, {0, -32, 0, 0.5}, {512, -32, 1, 0.5}});
  expectTriangle(gauge.meshTexture, 1, {{0, 0, 0, 0.625}, {512, -32, 1, 0.5}, {512, 0, 1, 0.625}});
  expectTriangle(gauge.meshTexture, 2, {{0, 0, 0, 1}, {0, -32, 0, 0.875}, {512, -32, 1, 0.875}});
  expectTriangle(gauge.meshTexture, 3, {{0, 0, 0, 1}, {512, -32, 1, 0.875}, {512, 0, 1, 1}});

  gauge.setValue(1, 200);  // band 1: t 0.75 to 0.875; 200 / 512 = 0.390625
  EXPECT_DOUBLE_EQ(gauge.value, 200);
  expectTriangle(gauge.meshTexture, 2,
                 {{0, 0, 0, 0.875}, {0, -32, 0, 0.75}, {200, -32, 0.390625, 0.75}});
  expectTriangle(gauge.meshTexture, 3,
                 {{0, 0, 0, 0.875}, {200, -32, 0.390625, 0.75}, {200, 0, 0.390625, 0.875}});

  // Beyond the image's width the bar's end moves, but its right-hand
  // coordinates are refused and keep their values.
  zvtest::ReportCapture reports;
  gauge.setValue(0, 1024);
  EXPECT_NE(reports.text().find("zv_MeshTexture::setTextureCoord -- ErrorCode 2"),
            std::string::npos);
  expectTriangle(gauge.meshTexture, 2,
                 {{0, 0, 0, 1}, {0, -32, 0, 0.875}, {1024, -32, 0.390625, 0.75}});
  expectTriangle(gauge.meshTexture, 3,
                 {{0, 0, 0, 1}, {1024, -32, 0.390625, 0.75}, {1024, 0, 0.390625, 0.875}});
  // The background stays as it was.
  expectTriangle(gauge.meshTexture, 1, {{0, 0, 0, 0.625}, {512, -32, 1, 0.5}, {512, 0, 1, 0.625}});

  // An answer of "nan": its coordinates are out of range like any other.
  gauge.setValue(2, std::nan(""));
  for (const zv_UVCoord& uv : *gauge.meshTexture.getTexCoordArray()) {
    EXPECT_FALSE(std::isnan(uv.s) || std::isnan(uv.t));
  }
  EXPECT_FLOAT_EQ(gauge.meshTexture.getTextureCoord(3, 2).s, 0.390625f);
}

// Without gauge.png there is no width to measure a value against: the bar
// is never made and setValue changes nothing (no division by zero, no NaN
// in the mesh).
TEST(Gauge, WithoutItsImageKeepsNoBar) {
  InFolder folder(ZV_TEST_BINARY_DIR);
  ASSERT_TRUE(folder.ok);
  Gauge gauge;
  EXPECT_DOUBLE_EQ(gauge.fullWidth, 0);
  EXPECT_DOUBLE_EQ(gauge.value, 0);
  EXPECT_EQ(gauge.meshTexture.getTriNum(), 2);  // the background, 0 wide
  for (double v : {300.0, 0.0, -5.0}) {
    gauge.setValue(0, v);
    EXPECT_DOUBLE_EQ(gauge.value, 0);
    EXPECT_EQ(gauge.meshTexture.getTriNum(), 2);
  }
  for (const zv_UVCoord& uv : *gauge.meshTexture.getTexCoordArray()) {
    EXPECT_FALSE(std::isnan(uv.s) || std::isnan(uv.t));
  }
}

}  // namespace
