# A detection action is imported by its configuration, its security policy and the detection:
# `CONFIG_ID:SECURITY_POLICY_ID:DETECTION_ID`.
terraform import tivrak_truvam_bot_detection_action.example 43253:shop_123456:4ab7e51a-2f89-4c6e-8bd5-e2b7c0a8f1d3
