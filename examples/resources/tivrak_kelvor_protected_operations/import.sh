# A protected operation is imported by its configuration, its security policy and its operation ID:
# `CONFIG_ID:SECURITY_POLICY_ID:OPERATION_ID`.
terraform import tivrak_kelvor_protected_operations.example 43253:shop_123456:b85e3eaa-d334-466d-857e-33308ce416be
