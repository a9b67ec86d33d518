# A policy's hostnames are imported by the configuration's ID and the policy's ID:
# `CONFIG_ID:SECURITY_POLICY_ID`.
terraform import tivrak_appsec_qzb_selected_hostnames.example 12345:shop_54321
