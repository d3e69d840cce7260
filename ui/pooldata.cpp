/*
 * Binds one data source to each of the pool's tables, and carries out the scoring pass and the
 * save that posts a pending record first.
 */
#include "ui/pooldata.h"

// The sources take their tables from m_pool, so m_pool must stay declared before them.
PoolData::PoolData(QObject *parent)
    : QObject(parent)
    , m_teamsSrc(m_pool.teams())
    , m_pointsSrc(m_pool.points())
    , m_masterSrc(m_pool.master())
    , m_playersSrc(m_pool.players())
    , m_setupSrc(m_pool.setup())
{
    m_teamsSrc.setObjectName(QStringLiteral("TeamsSrc"));
    m_pointsSrc.setObjectName(QStringLiteral("PointsSrc"));
    m_masterSrc.setObjectName(QStringLiteral("MasterSrc"));
    m_playersSrc.setObjectName(QStringLiteral("PlayersSrc"));
    m_setupSrc.setObjectName(QStringLiteral("SetupSrc"));
}

void PoolData::CalcPoints(scoring::Scope scope)
{
    scoring::calcPoints(m_pool, scope);
    m_pool.players().SaveTable();
}

void postAndSave(pool::Table &table)
{
    table.PostIfEditing();
    table.SaveTable();
}
