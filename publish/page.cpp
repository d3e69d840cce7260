#include "publish/page.h"

#include "publish/escape.h"
#include "publish/pageparts.h"
#include "publish/pagesources.h"

#include <map>
#include <stdexcept>

namespace publish {

namespace {

/// No network at all: the page's own style sheet and script are allowed by their digests, and the data
/// block is no script that runs. The icon is an empty data link, so no browser asks a server for one.
std::string contentSecurityPolicy()
{
    return "default-src 'none'; style-src '" + std::string(sources::kStyleHash) + "'; script-src '" +
           std::string(sources::kScriptHash) + "'; img-src data:; base-uri 'none'; form-action 'none'";
}

/// Fills the template's places in one pass, so that nothing put in is read again as a place to fill.
std::string filledTemplate(const std::map<std::string_view, std::string> &parts)
{
    const std::string_view text = sources::kTemplate;
    std::string page;
    page.reserve(text.size() + [&parts] {
        std::size_t size = 0;
        for (const auto &[name, part] : parts)
            size += part.size();
        return size;
    }());
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find("{{", at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find("}}", open);
        const auto found = parts.find(text.substr(open + 2, close - open - 2));
        if (close == std::string_view::npos || found == parts.end())
            throw std::logic_error("the pool page's template names an unknown part");
        page.append(text.substr(at, open - at));
        page.append(found->second);
        at = close + 2;
    }
    page.append(text.substr(at));
    return page;
}

} // namespace

std::string poolPage(const PoolSnapshot &snapshot, const PageInfo &info)
{
    // The odds name players by their position in the snapshot; odds of another pool would name others.
    if (info.odds && info.odds->players.size() != snapshot.players.size())
        throw std::invalid_argument("the odds were worked out for another pool than the page's");
    const Standings table = standings(snapshot);
    const PoolPicks picks = poolPicks(snapshot);
    const parts::PageFigures figures{snapshot, table, picks, info.odds};
    return filledTemplate({
        {"CSP", contentSecurityPolicy()},
        {"TITLE", htmlText(parts::pageTitle(snapshot))},
        {"STYLE", std::string(sources::kStyle)},
        {"HEADER", parts::headerHtml(figures, info.madeAt)},
        {"STANDINGS", parts::standingsHtml(figures)},
        {"ODDS", parts::oddsHtml(figures)},
        {"DATA", parts::pageDataJson(figures)},
        {"SCRIPT", std::string(sources::kScript)},
    });
}

} // namespace publish
