/*
 * Turns world images into camera-facing quads by using the view's right and up axes in place of
 * the object's own. Only position and scale are read from the world matrix, so the object's
 * rotation does not turn the image. Images that are missing or disabled are skipped.
 */
#include "engine/render/gl/WorldImageQuads.h"

#include "engine/render/Drawables.h"
#include "engine/render/gl/QuadBatch.h"
#include "engine/render/gl/RenderView.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldImage.h"

namespace engine {

void AddWorldImages(const Drawables& drawables, const RenderView& view, QuadBatch& quads) {
    QuadBatch::Style style;
    style.look = QuadBatch::Look::Plain;
    for (const auto& entry : drawables.images()) {
        const WorldImage& w = *entry.item;
        const Image* image = w.GetComponent<Image>();
        if (image == nullptr || !image->enabled())
            continue;
        const Matrix4& world = Drawables::WorldOf(entry);
        const Vector3 origin = Column(world, 3);
        // The length of a matrix column is the scale along that axis.
        const float scale = Length(Column(world, 0));
        // Half extents, measured from the centre: a width of 2 at scale 3 gives 3 to each side.
        const Vector3 right = view.right * (0.5f * w.size.x * scale);
        const Vector3 up = view.up * (0.5f * w.size.y * Length(Column(world, 1)));
        Vector3 back[4];
        Vector3 fill[4];
        const bool filled =
            WorldImage::Corners(*image, origin, right, up, back, fill, w.border * scale);
        // The backing does not depend on the fill, so an image with nothing filled still shows it.
        if (w.backColor) {
            style.color = *w.backColor;
            quads.AddQuad(back, {0, 0}, {1, 1}, style);
        }
        if (filled) {
            style.color = image->color;
            quads.AddQuad(fill, {0, 0}, {1, 1}, style);
        }
    }
}

}  // namespace engine
