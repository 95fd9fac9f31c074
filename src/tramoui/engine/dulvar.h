#pragma once

// Batches as requests, job actions and discovery.

#include <tramoui/engine/dulvar/action.h>
#include <tramoui/engine/dulvar/actions/disc_actions.h>
#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/dulvar/actions/keychain_secret.h>
#include <tramoui/engine/dulvar/actions/package_actions.h>
#include <tramoui/engine/dulvar/actions/publishing_actions.h>
#include <tramoui/engine/dulvar/actions/simple_actions.h>
#include <tramoui/engine/dulvar/actions/site_accounts.h>
#include <tramoui/engine/dulvar/disc_recording.h>
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/dulvar/job_action_batch.h>
#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/engine/dulvar/job_request_batch.h>
#include <tramoui/engine/dulvar/message_digest.h>
#include <tramoui/engine/dulvar/network/ad_receiver.h>
#include <tramoui/engine/dulvar/network/advertisement.h>
#include <tramoui/engine/dulvar/network/generic_client.h>
#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/dulvar/network/listeners.h>
#include <tramoui/engine/dulvar/network/multicast_socket.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/engine/dulvar/network/service_manager.h>
#include <tramoui/engine/dulvar/network/sharing_settings.h>
#include <tramoui/engine/dulvar/rating_keys.h>
#include <tramoui/engine/dulvar/service_control.h>
#include <tramoui/engine/dulvar/string_support.h>
#include <tramoui/engine/dulvar/xml_utils.h>
