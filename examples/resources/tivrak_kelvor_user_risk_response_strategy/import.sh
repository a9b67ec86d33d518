# A user risk response strategy is imported by its security configuration: `CONFIG_ID`.
terraform import tivrak_kelvor_user_risk_response_strategy.example 43253
