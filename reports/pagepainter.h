#pragma once

#include "reports/reportdocument.h"

class QPagedPaintDevice;
class QPainter;

/// The one renderer of laid-out reports: the preview, the printer and PDF all paint pages through it.
namespace report {

/// Paints a page with the painter's origin at the printable area's top-left corner, scaled from 1/96 inch
/// to the resolution of the painter's device.
void paintPage(QPainter &painter, const Page &page);

/// Paints every page of the document on a printer or PDF writer whose page layout is already set, one
/// device page per report page. Fails when the device cannot be painted on.
void paintDocument(const ReportDocument &document, QPagedPaintDevice &device);

} // namespace report
