#include "ui/pooldata.h"

#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"

PoolData::PoolData(QObject *parent)
    : QObject(parent)
    , m_teamsTbl(pool::teamsTableDef())
    , m_pointsTbl(pool::pointsTableDef())
    , m_masterTbl(pool::masterTableDef())
    , m_playersTbl(pool::playersTableDef())
    , m_setupTbl(pool::setupTableDef())
    , m_teamsSrc(m_teamsTbl)
    , m_pointsSrc(m_pointsTbl)
    , m_masterSrc(m_masterTbl)
    , m_playersSrc(m_playersTbl)
    , m_setupSrc(m_setupTbl)
{
    m_teamsSrc.setObjectName(QStringLiteral("TeamsSrc"));
    m_pointsSrc.setObjectName(QStringLiteral("PointsSrc"));
    m_masterSrc.setObjectName(QStringLiteral("MasterSrc"));
    m_playersSrc.setObjectName(QStringLiteral("PlayersSrc"));
    m_setupSrc.setObjectName(QStringLiteral("SetupSrc"));
}

std::array<pool::Table *, 5> PoolData::tablesInOpeningOrder()
{
    return {&m_masterTbl, &m_pointsTbl, &m_teamsTbl, &m_playersTbl, &m_setupTbl};
}

void PoolData::CalcPoints(const QString &scope)
{
    scoring::calcPoints({m_playersTbl, m_masterTbl, m_pointsTbl}, scope.toStdString());
}

void postAndSave(pool::Table &table)
{
    table.PostIfEditing();
    table.SaveTable();
}
