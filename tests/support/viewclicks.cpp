/*
 * Asks the view's style where it draws an item's check box and clicks the middle of it.
 */
#include "tests/support/viewclicks.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace testsupport {

void clickCheckIndicator(QAbstractItemView *view, const QModelIndex &index)
{
    // Scrolling moves the item, so it comes before visualRect(), whose answer is in the viewport's
    // coordinates.
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace testsupport
