/*
 * Reads serialised HTML into a tree in one forward pass and searches that tree. The constructor
 * cuts the text at each '<' and keeps `open` on the element now being filled: a start tag adds a
 * child and usually descends into it, an end tag climbs back out. Text between tags passes through
 * decoded() and addText(), whose tagless nodes searches skip but textContent() gathers. Search
 * results are raw pointers to nodes owned by their parents, so they must not outlive the DomTree.
 */
#include "tests/publish/domtree.h"

#include <QRegularExpression>
#include <QSet>

namespace testsupport {

namespace {

// An element listed here gets no end tag, so the constructor must not descend into it: after
// "<br>" the following siblings would otherwise become its children. Names are lower case because
// tags are lowered before the lookup.
const QSet<QString> kVoidElements{QStringLiteral("area"), QStringLiteral("base"),   QStringLiteral("br"),
                                  QStringLiteral("col"),  QStringLiteral("embed"),  QStringLiteral("hr"),
                                  QStringLiteral("img"),  QStringLiteral("input"),  QStringLiteral("link"),
                                  QStringLiteral("meta"), QStringLiteral("source"), QStringLiteral("track"),
                                  QStringLiteral("wbr")};

// Replaces character references in one pass, copying the text between them. Output is not scanned
// again, so "&amp;lt;" becomes "&lt;" and not "<". A name not handled below is copied as it
// stands.
QString decoded(QString text)
{
    static const QRegularExpression reference(QStringLiteral("&(#x?[0-9a-fA-F]+|[a-z]+);"));
    QString out;
    qsizetype at = 0;
    for (auto match = reference.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        out += text.mid(at, found.capturedStart() - at);
        // The "#x" form must be tested before the plain "#" form, as both start with '#': "#x27"
        // is read as hex and "#39" as decimal, and both give an apostrophe.
        const QString name = found.captured(1);
        if (name == QLatin1String("amp"))
            out += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            out += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            out += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            out += QLatin1Char('"');
        else if (name == QLatin1String("nbsp"))
            out += QChar(0xA0);
        else if (name.startsWith(QLatin1String("#x")))
            out += QString::fromUcs4(std::u32string(1, char32_t(name.mid(2).toUInt(nullptr, 16))).data(), 1);
        else if (name.startsWith(QLatin1Char('#')))
            out += QString::fromUcs4(std::u32string(1, char32_t(name.mid(1).toUInt())).data(), 1);
        else
            out += found.captured(0);
        at = found.capturedEnd();
    }
    return out + text.mid(at);
}

void addText(DomTree::Element &parent, const QString &text)
{
    if (text.isEmpty())
        return;
    auto node = std::make_unique<DomTree::Element>();
    node->parent = &parent;
    node->text = text;
    parent.children.push_back(std::move(node));
}

} // namespace

bool DomTree::Element::hasClass(const QString &name) const
{
    return attribute(QStringLiteral("class")).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(name);
}

QString DomTree::Element::textContent() const
{
    if (isText())
        return text;
    QString all;
    for (const auto &child : children)
        all += child->textContent();
    return all;
}

const DomTree::Element *DomTree::Element::ancestor(const QString &tagName, const QString &className) const
{
    for (const Element *up = parent; up; up = up->parent) {
        if (up->tag == tagName && (className.isEmpty() || up->hasClass(className)))
            return up;
    }
    return nullptr;
}

DomTree::DomTree(const QString &html)
{
    // The value is optional, so a bare attribute is stored with an empty value. A '/' cannot be
    // part of a name, which keeps the slash of a self-closed tag out of the attributes.
    static const QRegularExpression attribute(QStringLiteral("([^\\s=/>]+)(?:=\"([^\"]*)\")?"));
    Element *open = &m_root;
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype tag = html.indexOf(QLatin1Char('<'), at);
        if (tag < 0) {
            addText(*open, decoded(html.mid(at)));
            break;
        }
        addText(*open, decoded(html.mid(at, tag - at)));
        // Comments are handled before the general '!' case because they may contain '>', where
        // that case would stop too early.
        if (html.mid(tag, 4) == QLatin1String("<!--")) {
            at = html.indexOf(QLatin1String("-->"), tag) + 3;
            continue;
        }
        const qsizetype end = html.indexOf(QLatin1Char('>'), tag);
        const QString inside = html.mid(tag + 1, end - tag - 1);
        at = end + 1;
        if (inside.startsWith(QLatin1Char('!')))
            continue;
        if (inside.startsWith(QLatin1Char('/'))) {
            const QString name = inside.mid(1).trimmed().toLower();
            // Climbs to the nearest open element of that name, closing those inside it as well. An
            // end tag that matches nothing open is ignored, and m_root is never closed.
            for (Element *up = open; up != &m_root; up = up->parent) {
                if (up->tag == name) {
                    open = up->parent;
                    break;
                }
            }
            continue;
        }
        auto element = std::make_unique<Element>();
        const qsizetype nameEnd = inside.indexOf(QRegularExpression(QStringLiteral("[\\s/]")));
        element->tag = inside.left(nameEnd < 0 ? inside.size() : nameEnd).toLower();
        for (auto match = attribute.globalMatch(inside, nameEnd < 0 ? inside.size() : nameEnd);
             match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            element->attributes.insert(found.captured(1), decoded(found.captured(2)));
        }
        element->parent = open;
        Element *made = element.get();
        open->children.push_back(std::move(element));
        if (kVoidElements.contains(made->tag) || inside.endsWith(QLatin1Char('/')))
            continue;
        // Raw text may contain '<' and '&' that are not markup, so it is stored undecoded up to
        // the end tag. `at` then lies beyond that tag, so `open` need not change.
        if (made->tag == QLatin1String("script") || made->tag == QLatin1String("style")) {
            const qsizetype close = html.indexOf(QLatin1String("</") + made->tag, at);
            addText(*made, html.mid(at, close - at));
            at = html.indexOf(QLatin1Char('>'), close) + 1;
            continue;
        }
        open = made;
    }
}

const DomTree::Element *DomTree::byId(const QString &id) const
{
    const auto found =
        all([&id](const Element &element) { return element.attribute(QStringLiteral("id")) == id; });
    return found.isEmpty() ? nullptr : found.first();
}

QList<const DomTree::Element *> DomTree::all(const Match &match, const Element *from) const
{
    QList<const Element *> found;
    // A std::function lets the lambda call itself. A match is listed before its own descendants,
    // and `from` itself is never tested.
    std::function<void(const Element &)> walk = [&](const Element &element) {
        for (const auto &child : element.children) {
            if (child->isText())
                continue;
            if (match(*child))
                found.append(child.get());
            walk(*child);
        }
    };
    walk(from ? *from : m_root);
    return found;
}

DomTree::Match DomTree::tagged(const QString &tag, const QString &className)
{
    // The strings are captured by value because the returned function outlives the parameters.
    return [tag, className](const Element &element) {
        return (tag.isEmpty() || element.tag == tag) && (className.isEmpty() || element.hasClass(className));
    };
}

} // namespace testsupport
