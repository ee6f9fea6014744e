/* The record manager's statuses as the workstation shows them: the text of
   status N is string RECORD_MANAGER_STATUS_TEXTS + N. */
#pragma once

#define RECORD_MANAGER_STATUS_TEXTS 8600
/* 95: the database server of the data folder cannot be reached. */
#define IDS_RECORD_MANAGER_SERVER_UNAVAILABLE 8695
